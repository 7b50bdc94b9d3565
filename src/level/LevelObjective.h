#pragma once
// What each level asks of the player, in words: the kill target, or the
// mission and the kill target that also ends it. The level's objective
// panel (LevelObjective on the panel's text) and the menu's objective panel
// show the same text: the term of the level's mission kind (Objective...,
// in the string tables of every language) and the level's target.
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "level/LevelRules.h"

// The mission of level index LEVEL (None outside 0..20).
MissionKind MissionOf(int level);
// "rescue", "escape", "chase", or "" for none.
const char* MissionName(MissionKind kind);
// The string-table term of what level LEVEL asks: "ObjectiveCatch",
// "ObjectiveRescue", "ObjectiveEscape" or "ObjectiveChase".
const char* ObjectiveTerm(int level);
// The objective of level index LEVEL in the current language: the term's
// text, then the people to catch ("" outside 0..20).
std::string ObjectiveText(int level);

// On the level's objective panel: writes the playing level's objective into
// the panel's text each time the panel is shown.
class LevelObjective final : public engine::Component {
    WF_COMPONENT(LevelObjective, engine::Component)
public:
    void OnEnable() override;
};

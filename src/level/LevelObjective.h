#pragma once
// What each level asks of the player, in words: the kill target, or the
// mission and the kill target that also ends it. The level's objective
// panel shows it (LevelObjective on the panel's text) and so does the
// menu's objective panel.
#include <string>

#include "engine/Engine.h"

enum class MissionKind { None, Rescue, Escape, Chase };

// The mission of level index LEVEL (None outside 0..20).
MissionKind MissionOf(int level);
// "rescue", "escape", "chase", or "" for none.
const char* MissionName(MissionKind kind);
// The objective of level index LEVEL ("" outside 0..20).
std::string ObjectiveText(int level);

// On the level's objective panel: writes the playing level's objective into
// the panel's text each time the panel is shown.
class LevelObjective final : public engine::Component {
    WF_COMPONENT(LevelObjective, engine::Component)
public:
    void OnEnable() override;
};

/*
 * Turns a level index into the words of its objective by way of its row in kLevelRules, and writes
 * them into a text when the panel is enabled. The row's mission picks the string-table term.
 */
#include "level/LevelObjective.h"

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "level/LevelSession.h"

using namespace engine;

WF_REFLECT(LevelObjective) {}

// An index outside the table gives None, for which ObjectiveTerm answers "ObjectiveCatch";
// ObjectiveText checks the range itself first.
MissionKind MissionOf(int level) {
    return level >= 0 && level < kLevelCount ? kLevelRules[level].mission : MissionKind::None;
}

const char* MissionName(MissionKind kind) {
    switch (kind) {
        case MissionKind::Rescue: return "rescue";
        case MissionKind::Escape: return "escape";
        case MissionKind::Chase: return "chase";
        case MissionKind::None: break;
    }
    return "";
}

const char* ObjectiveTerm(int level) {
    switch (MissionOf(level)) {
        case MissionKind::Rescue: return "ObjectiveRescue";
        case MissionKind::Escape: return "ObjectiveEscape";
        case MissionKind::Chase: return "ObjectiveChase";
        case MissionKind::None: break;
    }
    return "ObjectiveCatch";
}

std::string ObjectiveText(int level) {
    if (level < 0 || level >= kLevelCount) return "";
    // Level 3 gives the translated ObjectiveRescue, a space, the translated Targets, then ": 5".
    return Localization::Translate(ObjectiveTerm(level)) + " " + Localization::Translate("Targets") + ": " +
           std::to_string(kLevelRules[level].killTarget);
}

void LevelObjective::OnEnable() {
    const int level = LevelSession::Current().level();
    if (Text* t = GetComponent<Text>()) {
        t->SetText(ObjectiveText(level));
    } else {
        log::Error(gameObject().Path() + " LevelObjective: no Text on the object to write the objective in");
    }
}

/*
 * Turns a press into a pickup request that TriggerSwitch takes from its static fields on its next
 * Update.
 */
#include "level/PickButtonClicked.h"

#include "core/GameEvents.h"
#include "engine/Events.h"
#include "level/LevelSession.h"
#include "level/TriggerSwitch.h"

WF_REFLECT(PickButtonClicked) { r.op("ButtonClick", &PickButtonClicked::ButtonClick); }

void PickButtonClicked::ButtonClick() {
    const int level = LevelSession::Chosen();
    if (level < 0 || level > 10 || TriggerSwitch::runningTask != 1) return;
    // Even numbers are pickups: level 3 gives 6, which checkSwitch halves again.
    TriggerSwitch::caseNumber = 2 * level;
    TriggerSwitch::haveToCheck = true;
    engine::Raise(game::MissionStepped{game::MissionStep::PatientPicked});
}

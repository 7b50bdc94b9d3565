/*
 * Turns a click into a request by writing TriggerSwitch's statics; the work itself happens later,
 * in the switch's own Update.
 */
#include "level/PickButtonClicked.h"

#include "core/ZKV_GlobalConstant.h"
#include "level/TriggerSwitch.h"

WF_REFLECT(PickButtonClicked) { r.op("ButtonClick", &PickButtonClicked::ButtonClick); }

void PickButtonClicked::ButtonClick() {
    const int level = ZKV_GlobalConstant::selectedlevel;
    if (level < 0 || level > 10 || TriggerSwitch::runningTask != 1) return;
    // Level 3 gives case 6, which checkSwitch halves back to 3.
    TriggerSwitch::caseNumber = 2 * level;
    TriggerSwitch::haveToCheck = true;
}

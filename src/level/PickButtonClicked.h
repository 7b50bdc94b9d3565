#pragma once
// On the rescue level's pick button: asks the rescue switch for the pickup
// step of this level, while the patient is still waiting.
#include "engine/Component.h"
#include "engine/Reflect.h"

class PickButtonClicked final : public engine::Component {
    WF_COMPONENT(PickButtonClicked, engine::Component)
public:
    // For levels 0 to 10 while runningTask is 1: caseNumber = 2 x level and
    // a check is asked for. Otherwise nothing.
    void ButtonClick();
};

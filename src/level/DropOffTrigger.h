#pragma once
// The hospital of a rescue level: when the creature (tag "Player") enters
// its volume after the patient was picked up, it asks the rescue switch for
// the drop-off step of its level (case 2k + 1), once.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class DropOffTrigger final : public engine::Component {
    WF_COMPONENT(DropOffTrigger, engine::Component)
public:
    int rescueLevel = 0;  // k, the level index this hospital serves

    void OnTriggerEnter(const engine::Collision& hit) override;

private:
    bool requested_ = false;
};

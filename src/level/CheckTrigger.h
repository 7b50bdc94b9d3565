#pragma once
// A marker at the rescue level's picking point: at start it notes the level
// and its own body, and arms the loading bar for the ambulance.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Physics.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace engine {
class Rigidbody;
}

class CheckTrigger final : public engine::Component {
    WF_COMPONENT(CheckTrigger, engine::Component)
public:
    int LevelNumber = 0;
    engine::Handle<engine::Rigidbody> rigbody;

    void Start() override;
    // Waits 4 s and ends; nothing starts it.
    engine::Routine WakeUpVoiceOff();
};

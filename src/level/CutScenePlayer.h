#pragma once
// On a cut-scene: shows its own camera for a while, then completes the
// level through the level controller.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

class CutScenePlayer final : public engine::Component {
    WF_COMPONENT(CutScenePlayer, engine::Component)
public:
    float duration = 4;  // seconds of game time
    engine::ObjectRef shotCamera;

    void Start() override;

private:
    engine::Routine play();
};

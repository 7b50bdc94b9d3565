#pragma once
// On the police cars that hunt the player in an escape level: each ram on
// the fleeing player (tag "EscPlayer") is reported to the level controller,
// once per contact begun.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class LevelController;

class AIPoliceChasing final : public engine::Component {
    WF_COMPONENT(AIPoliceChasing, engine::Component)
public:
    engine::Handle<LevelController> gamemanager;

    void OnCollisionEnter(const engine::Collision& hit) override;

    void ResetTimeScale();
    void timespace();
    void timespace2();

private:
    LevelController* manager();
};

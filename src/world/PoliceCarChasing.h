#pragma once
// On a police car hunting the thief in a chase level. Each ram on the
// thief's car (tag "TheifPlayer") knocks it upwards and takes 0.2 off the
// thief's health bar; the ram that empties the bar starts the finale: slow
// motion for 0.5 s of game time, a white fade, then the player and the level
// are switched off and the level's cut-scene is created.
//
// Each ram also records the rammed car's pose: that is where
// InstantiateCutScene puts the cut-scene that CollisionTask asks for.
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/fwd.h"

class LevelController;
class TheifCarScript;

class PoliceCarChasing final : public engine::Component {
    WF_COMPONENT(PoliceCarChasing, engine::Component)
public:
    static constexpr float kRamDamage = 0.2f;
    static constexpr float kRamLift = 3.0f;
    static constexpr float kFinaleLift = 8.0f;
    static constexpr float kSlowMotion = 0.2f;

    engine::Handle<LevelController> gamemanager;
    // One cut-scene per level index.
    std::vector<engine::Template> CutSceneObj;
    engine::Vec3 CutScenePlace{0.0f};
    engine::ObjectRef GlassBreak;
    engine::Handle<TheifCarScript> CurrentTheif;
    engine::Vec3 SaveColobjPosition{0.0f};
    engine::Quat SaveColobjRotation{1, 0, 0, 0};

    void Update() override;
    void OnCollisionEnter(const engine::Collision& hit) override;

    void ResetTimeScale();
    void timespace();
    void timespace2();
    void CollisionTask();
    void InstantiateCutScene();

private:
    TheifCarScript* theif();
    LevelController* manager();
    void createCutScene(const engine::Vec3& at, const engine::Quat& rotation);
};

#pragma once
// The dinosaur: the player's creature in a level. Moves and turns from the
// touch-controls kit's joystick, keeps its animator in the walking, running,
// fast-running or idle pose, catches people, knocks props and trees flying,
// wrecks cars, and dies when the level controller finds its health used up.
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/fwd.h"

namespace engine {
class Animator;
class AudioSource;
class Rigidbody;
}  // namespace engine

class DinoSaurController final : public engine::Component {
    WF_COMPONENT(DinoSaurController, engine::Component)
public:
    // The dinosaur of the running level; keeps naming the last one started.
    static engine::Handle<DinoSaurController> Instance;

    engine::Handle<engine::Animator> anim;
    engine::ObjectRef MainCamera, RotatingCamera, RotatingCamera2, CFController, MouthObj;
    engine::ObjectRef BloodParticles, SplashScore, SplashScore2;
    engine::AudioClip CrocoAttackSound;
    engine::Template BlastedCar, AttackPrefeb;
    engine::TransformRef FirePoint;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& hit) override;
    void OnCollisionExit(const engine::Collision& hit) override;

    void CrocodileDied();
    void SpeedRunTrue();
    void AttackEffect();
    // Flips the fast-run flag (the level controller's CallingSpeedTrue).
    void FlipSpeedRun() { isspeedrun = !isspeedrun; }

private:
    void movement();
    void animation();
    void catchPerson(engine::GameObject& person, const engine::Collision& hit);
    void strike(engine::GameObject& obj);
    void setBool(const char* name, bool value);
    engine::Routine IsBiteFalse();
    engine::Routine OffSplashScore(engine::ObjectRef struck);
    engine::Routine Delay(engine::ObjectRef obj);

    engine::Handle<engine::AudioSource> adiosrc;
    float moveHorizontal = 0;
    float moveVertical = 0;
    float speedmove = 10;
    float rotatespeed = 50;
    bool isspeedrun = false;
    std::string _name;
    engine::Handle<engine::Rigidbody> rgb;
};

#pragma once
// The snake: moves from the touch-controls kit's joystick like the dinosaur
// (with its own speed and turn rate), breathes fire on the kit's key H with
// its own attack camera, swallows the people it touches and later leaves a
// limp copy of them behind, and knocks environment props away with a spark
// and a hit sound. Its meals change nothing of the level: no kill target, no
// gold, no health. It has a level-complete pose with its own camera and sound.
#include "creatures/CreatureSteps.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/fwd.h"

namespace engine {
class Animator;
}  // namespace engine

class SnakeController final : public engine::Component {
    WF_COMPONENT(SnakeController, engine::Component)
public:
    engine::Handle<engine::Animator> anim;
    engine::ObjectRef CFController;  // hidden while swallowing
    engine::ObjectRef AttackCam;     // shown while swallowing
    engine::ObjectRef AttackCam2;    // shown during the fire attack
    engine::ObjectRef MouthMan;      // the person shown in the mouth
    engine::Template Human1Ragdoll;  // the limp body left after swallowing
    engine::ObjectRef RagdollInstPoint;
    engine::Template EnvPropsHitSpark;
    engine::ObjectRef EnvPropsHitSound, VehiclesExplosionSound;
    engine::Template AttackPrefeb;
    engine::ObjectRef AttackPoint;
    engine::ObjectRef LevCompCam, LevCompSound, LevCompControls, BGSound;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& hit) override;

    void AttackEffect();
    void LevComp();

private:
    void swallow(engine::GameObject& person);
    void hitProp(engine::GameObject& prop, const engine::Collision& hit);
    engine::Routine IsBiteFalse();
    engine::Routine DinoDelay();
    engine::Routine AttackCamOff();
    engine::Routine Delay();
    engine::Routine MouthManDelay();
    engine::Routine ExplosionSoundOff();

    float moveHorizontal = 0;
    float moveVertical = 0;
    float speedmove = 15;
    float rotatespeed = 40;
    std::string _name;
};

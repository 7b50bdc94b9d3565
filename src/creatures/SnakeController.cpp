/*
 * Drives the creature each frame, runs its fire attack and reacts to collisions with people and
 * props. Update reads the joystick, moves, then sets the animator's flags; OnCollisionEnter sends
 * tagged objects to swallow or hitProp. These change flags, cameras and sounds at once and start
 * routines that undo them after fixed waits. speedmove is the shared brake: an attack or a meal
 * sets it to 0, and DinoDelay or MouthManDelay puts kSpeed back.
 */
#include "creatures/SnakeController.h"

#include "core/GameEvents.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/References.h"
#include "engine/World.h"
#include "level/LevelSession.h"

using namespace engine;
using creatures::SetBool;

namespace {
// The speed put back after a stop, whatever speedmove was before it; the field's default is also
// 15.
constexpr float kSpeed = 15.0f;
// A hit prop flies off along the world forward axis, whatever side it was hit from.
const Vec3 kPropPush(0.0f, 0.0f, 30.0f);
constexpr float kSparkLifetime = 3.0f;
constexpr float kPropLifetime = 3.0f;
constexpr float kRagdollLifetime = 10.0f;
constexpr float kFireLifetime = 8.0f;
}  // namespace

WF_REFLECT(SnakeController) {
    WF_FIELDS(anim, moveHorizontal, moveVertical, speedmove, rotatespeed, _name, CFController,
              AttackCam, AttackCam2, MouthMan, Human1Ragdoll, RagdollInstPoint, EnvPropsHitSpark,
              EnvPropsHitSound, VehiclesExplosionSound, AttackPrefeb, AttackPoint, LevCompCam,
              LevCompSound, LevCompControls, BGSound);
    WF_NEEDS(AttackCam, AttackCam2, BGSound, CFController, EnvPropsHitSound, LevCompCam,
             LevCompControls, LevCompSound, MouthMan, VehiclesExplosionSound);
    // MouthManDelay reports the same words when the reference is empty; keep the two in step.
    r.need("RagdollInstPoint", &SnakeController::RagdollInstPoint, "no limp body is left");
    r.need("AttackPoint", &SnakeController::AttackPoint);
    // Registered by name; no method of this class calls AttackEffect or LevComp.
    r.op("AttackEffect", &SnakeController::AttackEffect);
    r.op("LevComp", &SnakeController::LevComp);
}

void SnakeController::Start() {
    anim = GetComponent<Animator>();
    if (!anim) log::Error(gameObject().Path() + " SnakeController: no Animator on the creature");
}

// ------------------------------------------------------------ each frame

void SnakeController::Update() {
    // The snake moves even while its animator plays "bite 0".
    moveHorizontal = TouchControls::GetAxis("Horizontal");
    moveVertical = TouchControls::GetAxis("Vertical");
    creatures::Drive(transform(), moveVertical, moveHorizontal, speedmove, rotatespeed);
    if (creatures::InState(anim, "bite 0")) {
        // Drive has already used the joystick values, so these zeros do not hold the snake back;
        // they last until the next frame reads the axes again.
        moveHorizontal = 0;
        moveVertical = 0;
        SetBool(anim, "isRun", false);
    } else {
        SetBool(anim, "isRun", moveHorizontal != 0 || moveVertical != 0);
    }
    // A new pair of routines on every frame the key is held: once it has
    // been held for 0.9 s, a DinoDelay ends after every frame and the snake
    // moves at full speed again while the key stays held.
    if (TouchControls::GetKey("H")) {
        SetBool(anim, "IsFireAttack", true);
        speedmove = 0;
        SetActiveOrReport(*this, AttackCam2, true, "AttackCam2");
        StartRoutine(AttackCamOff());
        StartRoutine(DinoDelay());
    } else {
        SetBool(anim, "IsFireAttack", false);
    }
}

// ------------------------------------------------------------ contacts

void SnakeController::OnCollisionEnter(const Collision& hit) {
    // Objects with neither tag cause no reaction.
    GameObject& other = *hit.gameObject;
    if (other.CompareTag("Human1")) {
        swallow(other);
    } else if (other.CompareTag("EnvProps")) {
        hitProp(other, hit);
    }
}

void SnakeController::swallow(GameObject& person) {
    SetBool(anim, "isBite", true);
    StartRoutine(IsBiteFalse());
    // The stop lasts 0.9 s, until DinoDelay ends, while the swallowing camera and the person in
    // the mouth stay for 4 s.
    speedmove = 0;
    StartRoutine(DinoDelay());
    person.SetActive(false);  // hidden, not destroyed
    SetBool(anim, "isRun", false);
    // Delay reverses this switch, AttackCam and IsBitLoop; MouthManDelay hides MouthMan again.
    SetActiveOrReport(*this, CFController, false, "CFController");
    SetActiveOrReport(*this, AttackCam, true, "AttackCam");
    SetActiveOrReport(*this, MouthMan, true, "MouthMan");
    SetBool(anim, "IsBitLoop", true);
    StartRoutine(MouthManDelay());
    StartRoutine(Delay());
    LevelSession::Current().Catch(Creature::Snake, person, 0, false);  // counts for nothing
}

void SnakeController::hitProp(GameObject& prop, const Collision& hit) {
    // Further contacts with the last prop struck do nothing while it waits to be destroyed. Props
    // are told apart by name alone, and striking one of another name replaces the remembered one.
    if (prop.name == _name) return;
    _name = prop.name;
    SetBool(anim, "isBite", true);
    StartRoutine(IsBiteFalse());
    if (hit.rigidbody) {
        hit.rigidbody->AddForce(kPropPush, ForceMode::VelocityChange);
    } else {
        // Only the push is left out: the spark, the sound and the delayed removal still follow.
        log::Error(
            prop.Path() +
            ": an environment prop has no rigid body of its own, so the snake cannot push it");
    }
    creatures::Spawn(EnvPropsHitSpark, prop.transform.Position(), prop.transform.Rotation(),
                     kSparkLifetime);
    SetActiveOrReport(*this, EnvPropsHitSound, true, "EnvPropsHitSound");
    StartRoutine(ExplosionSoundOff());
    Destroy(&prop, kPropLifetime);
}

// ------------------------------------------------------------ timed routines

Routine SnakeController::IsBiteFalse() {
    co_await Wait(0.5);
    SetBool(anim, "isBite", false);
}

Routine SnakeController::DinoDelay() {
    co_await Wait(0.9);
    speedmove = kSpeed;
}

Routine SnakeController::AttackCamOff() {
    // Counted from the frame that started it; if H is still held, the next Update shows the camera
    // again.
    co_await Wait(4.0);
    SetActiveOrReport(*this, AttackCam2, false, "AttackCam2");
}

Routine SnakeController::Delay() {
    co_await Wait(4.0);
    SetActiveOrReport(*this, AttackCam, false, "AttackCam");
    SetActiveOrReport(*this, CFController, true, "CFController");
    SetBool(anim, "IsBitLoop", false);
}

Routine SnakeController::MouthManDelay() {
    co_await Wait(4.0);
    SetActiveOrReport(*this, MouthMan, false, "MouthMan");
    if (GameObject* at = RagdollInstPoint.get()) {
        creatures::Spawn(Human1Ragdoll, at->transform.Position(), at->transform.Rotation(),
                         kRagdollLifetime);
    } else {
        ReportMissing(*this, "RagdollInstPoint", "no limp body is left");
    }
    // DinoDelay has already restored the speed at 0.9 s; this does so again at 4 s, after which
    // Update zeroes it anew if H is held.
    speedmove = kSpeed;
}

Routine SnakeController::ExplosionSoundOff() {
    co_await Wait(2.0);
    SetActiveOrReport(*this, EnvPropsHitSound, false, "EnvPropsHitSound");
    SetActiveOrReport(*this, VehiclesExplosionSound, false, "VehiclesExplosionSound");
}

// ------------------------------------------------------------ operations

void SnakeController::AttackEffect() {
    GameObject* at = AttackPoint.get();
    // Without the point there is no place for the flames, so the gap is reported and nothing is
    // spawned.
    if (!at) {
        ReportMissing(*this, "AttackPoint");
        return;
    }
    creatures::Spawn(AttackPrefeb, at->transform.Position(), at->transform.Rotation(),
                     kFireLifetime);
}

void SnakeController::LevComp() {
    // Stops the snake before the running level's sound and controls are swapped for the
    // level-complete camera and sound.
    speedmove = 0;
    SetActiveOrReport(*this, BGSound, false, "BGSound");
    SetActiveOrReport(*this, LevCompControls, false, "LevCompControls");
    SetActiveOrReport(*this, LevCompCam, true, "LevCompCam");
    SetBool(anim, "IsFireAttack", true);
    SetActiveOrReport(*this, LevCompSound, true, "LevCompSound");
}

/*
 * Drives the crocodile from the joystick and turns its contacts into meals, wrecks and reports to
 * LevelSession. Update moves the body with the speed the previous frame chose, then animation
 * picks the flags and the speed for the next move. A collision goes by tag to eat, to smash or to
 * a delayed prop removal, while contact with the water surface keeps inwater set, which decides
 * whether forward motion shows the splash. Meals and key bites both start Delay, which later
 * counts the kill and puts the cameras and CFController back. Start fills the animator and audio
 * handles the other methods use.
 */
#include "creatures/CrocodileController.h"

#include <cstdio>

#include "core/GameEvents.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/References.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "level/LevelSession.h"
#include "world/MoveAiPointsScript.h"
#include "world/SwimingManScript.h"

using namespace engine;
using creatures::SetBool;

Handle<CrocodileController> CrocodileController::Instance;

namespace {
constexpr float kMealHealth = 10.0f;
constexpr float kWalkSpeed = 5.0f;
constexpr float kFastSpeed = 8.0f;
constexpr float kWreckLifetime = 10.0f;
constexpr float kPropLifetime = 3.0f;
// Time from a meal or key bite to its kill count, so remainingTarget still includes a meal in
// progress.
constexpr double kMealSeconds = 6.0;

// eat splits these tags again: animals hang from MouthObj2 and swimmers have their own mover
// script. A tag added here takes the path for people unless eat is extended too.
bool isPrey(const GameObject& o) {
    return o.CompareTag("Human1") || o.CompareTag("Animal") || o.CompareTag("SwimingMan");
}

// The level's remaining kill target; a level without a controller has none
// left to count, so no meal there is the last one.
int remainingTarget() { return LevelSession::Current().targetLeft(); }
}  // namespace

WF_REFLECT(CrocodileController) {
    WF_FIELDS(anim, adiosrc, moveHorizontal, moveVertical, speedmove, rotatespeed, isspeedrun,
              inwater, _name, offset, orignalScale, BiggerSize, scalingFactor, MainCamera,
              RotatingCamera, CFController, MouthObj, MouthObj2, MouthPeople, BloodParticles,
              WaterSplash, SmashedJet, SmashedBoat, BoatMan, BoatMan2, CrocoAttackSound,
              BoatAttackSound);
    // The two mouth points are not in this list; eat reports a missing one itself when a meal
    // needs it.
    WF_NEEDS(BloodParticles, CFController, MainCamera, RotatingCamera, WaterSplash);
    r.staticField("Instance", &CrocodileController::Instance);
    r.op("CrocodileDied", &CrocodileController::CrocodileDied);
    r.op("OnLevelCompleteEffect", &CrocodileController::OnLevelCompleteEffect);
    r.op("SpeedRunTrue", &CrocodileController::SpeedRunTrue);
    r.op("ScaleSize", &CrocodileController::ScaleSize);
    r.op("BackToOrignalSize", &CrocodileController::BackToOrignalSize);
}

void CrocodileController::Start() {
    Instance = this;
    // Read before any growth, because BackToOrignalSize restores this value.
    orignalScale = transform().LocalScale();
    anim = GetComponent<Animator>();
    adiosrc = GetComponent<AudioSource>();
    if (!anim)
        log::Error(gameObject().Path() + " CrocodileController: no Animator on the creature");
    char size[96];
    std::snprintf(size, sizeof size, "(%.1f, %.1f, %.1f)", orignalScale.x, orignalScale.y,
                  orignalScale.z);
    log::Info(std::string("The Actual Size if Crocodile==") + size);
}

// ------------------------------------------------------------ each frame

void CrocodileController::Update() {
    // In the bite state the stick is not read and Drive is skipped. animation then sees both axes
    // at zero and sets speedmove back to 5, so the creature can move again as soon as the state
    // ends.
    if (creatures::InState(anim, "bite 0")) {
        moveHorizontal = 0;
        moveVertical = 0;
        speedmove = 0;
    } else {
        moveHorizontal = TouchControls::GetAxis("Horizontal");
        moveVertical = TouchControls::GetAxis("Vertical");
        // speedmove still holds what animation chose last frame, so a change of pace shows in the
        // movement one frame later.
        creatures::Drive(transform(), moveVertical, moveHorizontal, speedmove, rotatespeed);
    }
    animation();
    growthKey();
}

// The flags are set in this order; where one is set twice the last value
// holds (forward at walking speed ends with "isidle" and "isRun" both true).
void CrocodileController::animation() {
    const float v = moveVertical, h = moveHorizontal;
    if (v > 0) {
        speedmove = isspeedrun ? kFastSpeed : kWalkSpeed;
        SetBool(anim, "isidle", false);
        SetBool(anim, "isRun", true);
        // Forward motion shows the splash only while inwater is set; on land the same call hides
        // it.
        SetActiveOrReport(*this, WaterSplash, inwater, "WaterSplash");
        if (isspeedrun) {
            SetBool(anim, "speedrun", true);
            SetBool(anim, "isRun", false);
        } else {
            SetBool(anim, "speedrun", false);
            SetBool(anim, "isidle", true);
        }
    } else if (v < 0 || h != 0) {
        SetBool(anim, "isRun", true);  // backing or turning keeps the last speed
        SetActiveOrReport(*this, WaterSplash, false, "WaterSplash");
    } else {
        speedmove = kWalkSpeed;
        SetBool(anim, "speedrun", false);
        SetBool(anim, "isRun", false);
    }
}

// The device keyboard's B, held: grows up to a size of 2, where the next
// frame snaps it back to BiggerSize.
void CrocodileController::growthKey() {
    if (!Input::GetKey(KeyCode::B)) return;
    // With a factor of 0.5 and a frame of 0.02 s, a size of 1.99 grows to 2.0099, and the next
    // frame with the key held sets BiggerSize, 1.5 by default.
    if (transform().LocalScale().x >= 2.0f) {
        transform().SetLocalScale(BiggerSize);
    } else {
        grow(scalingFactor * Time::deltaTime());
    }
}

// Adds a fraction of the current size to each axis, so the proportions stay and the growth
// compounds. A by of 0.01 turns 1 into 1.01; a negative by shrinks.
void CrocodileController::grow(float by) {
    const Vec3 s = transform().LocalScale();
    transform().SetLocalScale(s + s * by);
}

// ------------------------------------------------------------ contacts

void CrocodileController::OnCollisionEnter(const Collision& hit) {
    GameObject& other = *hit.gameObject;
    if (isPrey(other)) {
        eat(other, hit);
    } else if (other.CompareTag("jet") || other.CompareTag("Boat")) {
        smash(other);
    } else if (other.CompareTag("EnvProps")) {
        // The prop stays for three more seconds and may be touched again. The stored name, shared
        // with smash, keeps such a repeat from scheduling another removal.
        if (other.name == _name) return;
        _name = other.name;
        Destroy(&other, kPropLifetime);
    }
}

// Does not destroy the prey at once: it loses its mover, body and collider, hangs at a mouth point
// and is left for Delay to remove, so the meal stays in view for six seconds.
void CrocodileController::eat(GameObject& prey, const Collision& hit) {
    const bool animal = prey.CompareTag("Animal");
    // The close-up camera is for the meal that takes the last target.
    if (remainingTarget() <= 1) {
        SetActiveOrReport(*this, MainCamera, false, "MainCamera");
        SetActiveOrReport(*this, RotatingCamera, true, "RotatingCamera");
        if (animal) log::Info("Rotating Camera of Animal");
    } else if (animal) {
        log::Info("Else of Rotating Camera of Animal");
    }
    // Swimmers and other prey are moved by different scripts. The one found is disabled so that it
    // no longer steers the prey while it is carried.
    if (prey.CompareTag("SwimingMan")) {
        if (auto* f = prey.GetComponent<SwimingManScript>()) f->SetEnabled(false);
    } else if (auto* f = prey.GetComponent<MoveAiPointsScript>()) {
        f->SetEnabled(false);
    }
    if (auto* preyAnim = prey.GetComponent<Animator>()) preyAnim->SetBool("inpain", true);
    SetActiveOrReport(*this, BloodParticles, true, "BloodParticles");
    if (AudioSource* src = adiosrc.get()) {
        // A new bite sound waits for a silent source, so meals in quick succession do not stack
        // their sounds.
        if (!src->isPlaying()) src->PlayOneShot(CrocoAttackSound);
    }
    // Without a body of its own the prey is no longer simulated and can follow the mouth it is
    // attached to.
    if (hit.rigidbody) Destroy(hit.rigidbody);
    LevelSession::Current().Meal(Creature::Crocodile, prey, kMealHealth);  // no upper limit
    LevelSession::Current().Catch(Creature::Crocodile, prey, 0, true);
    if (hit.collider) Destroy(hit.collider);
    const ObjectRef& mouthRef = animal ? MouthObj2 : MouthObj;
    // Parenting makes the prey follow the mouth; the pose is then set to the mouth's own, so the
    // prey sits at that point wherever it was touched.
    if (GameObject* mouth = mouthRef.get()) {
        prey.transform.SetParent(&mouth->transform, true);
        prey.transform.SetPosition(mouth->transform.Position());
        prey.transform.SetRotation(mouth->transform.Rotation());
    } else {
        // Only the carrying is lost here: the meal is already recorded, and Delay still removes
        // the prey.
        ReportMissing(*this, animal ? "MouthObj2" : "MouthObj", "the prey is not carried");
    }
    SetBool(anim, "speedrun", false);
    SetBool(anim, "IsBitLoop", true);
    SetActiveOrReport(*this, CFController, false, "CFController");
    // The routine gets a reference instead of the raw pointer, because the prey may be gone by the
    // time it wakes.
    StartRoutine(Delay(ObjectRef(&prey)));
}

// The engine removes the craft at the end of the frame: its pose can still
// be read for the wreck and the rider.
void CrocodileController::smash(GameObject& craft) {
    // A repeated contact with the craft just handled ends here, so it brings no second wreck,
    // rider or report.
    if (craft.name == _name) return;
    _name = craft.name;
    Destroy(&craft);
    if (AudioSource* src = adiosrc.get()) {
        if (!src->isPlaying()) src->PlayOneShot(BoatAttackSound);
    }
    // OnCollisionEnter passes on only jets and boats, so whatever is not a jet here is a boat.
    const bool jet = craft.CompareTag("jet");
    const Vec3 at = craft.transform.Position();
    const Quat facing = craft.transform.Rotation();
    creatures::Spawn(jet ? SmashedJet : SmashedBoat, at, facing, kWreckLifetime);
    // With the default offset, a craft at (4, 1, 7) puts its rider at (4, 3, 7).
    creatures::Spawn(jet ? BoatMan : BoatMan2, at + offset, facing, -1.0f);  // the rider stays
    LevelSession::Wreck(Creature::Crocodile, craft);
}

void CrocodileController::OnCollisionStay(const Collision& hit) {
    GameObject& other = *hit.gameObject;
    if (other.CompareTag("Human1") && TouchControls::GetKey("C")) keyBite(other);
    // Set during contact and not on first touch, so inwater holds for as long as the surface is
    // reported; OnCollisionExit clears it.
    if (other.CompareTag("UnderWaterSurface")) {
        inwater = true;
        SetBool(anim, "isrun", false);
        SetBool(anim, "speedrun", false);
        SetBool(anim, "inwater", true);
    }
}

// A bite on the kit's key C while a person stays in touch. The dummy in the
// mouth serves once: its meal destroys it, and later bites show none.
void CrocodileController::keyBite(GameObject& person) {
    // When only the last target is left the key takes nobody: the call shows the close-up camera
    // and ends.
    if (remainingTarget() <= 1) {
        SetActiveOrReport(*this, RotatingCamera, true, "RotatingCamera");
        return;
    }
    // Removal waits for the end of the frame, so person can still be handed to Catch below.
    Destroy(&person);
    const ObjectRef dummy = creatures::FirstDummy(*this, MouthPeople, "MouthPeople");
    SetActive(dummy, true);
    SetActiveOrReport(*this, MainCamera, false, "MainCamera");
    SetBool(anim, "IsBitLoop", true);
    SetActiveOrReport(*this, CFController, false, "CFController");
    // The dummy may be an empty reference. Delay then has nothing to destroy, but it still counts
    // the kill and restores the cameras.
    StartRoutine(Delay(dummy));
    LevelSession::Current().Catch(Creature::Crocodile, person, 0, true);
}

void CrocodileController::OnCollisionExit(const Collision& hit) {
    if (!hit.gameObject->CompareTag("UnderWaterSurface")) return;
    inwater = false;
    SetBool(anim, "inwater", false);
    SetBool(anim, "isrun", true);
}

// ------------------------------------------------------------ timed routines

Routine CrocodileController::Delay(ObjectRef obj) {
    co_await Wait(kMealSeconds);
    // Only the removal depends on obj. The steps after it run in either case, or CFController
    // would stay off after the bite.
    if (GameObject* eaten = obj.get()) Destroy(eaten);
    LevelSession::Current().CountKill(Creature::Crocodile);
    SetActiveOrReport(*this, BloodParticles, false, "BloodParticles");
    SetActiveOrReport(*this, MainCamera, true, "MainCamera");
    SetActiveOrReport(*this, RotatingCamera, false, "RotatingCamera");
    SetActiveOrReport(*this, CFController, true, "CFController");
    SetBool(anim, "IsBitLoop", false);
    SetBool(anim, "isidle", true);
}

// ------------------------------------------------------------ operations

void CrocodileController::SpeedRunTrue() {
    // Each call flips the flag, so a second call returns to walking pace. speedmove follows at the
    // next frame with forward input.
    isspeedrun = !isspeedrun;
    log::Info("CAlled Speed True");
    log::Info(std::string("On Button Down SpeedRun==") + (isspeedrun ? "True" : "False"));
}

// Makes one step per call, so steady growth needs repeated calls. With a factor of 0.5 and a frame
// of 0.02 s, 1.49 becomes 1.5049, and the call after that sets BiggerSize.
void CrocodileController::ScaleSize() {
    if (transform().LocalScale().x >= 1.5f) {
        transform().SetLocalScale(BiggerSize);
    } else {
        grow(scalingFactor * Time::deltaTime());
    }
}

void CrocodileController::BackToOrignalSize() {
    // The size is compared in double precision: 1.2f is a little above 1.2,
    // so a size of exactly 1.2f shrinks once more before it snaps back.
    if (static_cast<double>(transform().LocalScale().x) <= 1.2) {
        transform().SetLocalScale(orignalScale);
    } else {
        // The minus sign makes grow shrink: at a factor of 0.5 and a frame of 0.02 s, 1.3 becomes
        // 1.287.
        grow(-scalingFactor * Time::deltaTime());
    }
}

void CrocodileController::CrocodileDied() {
    SetBool(anim, "isdeath", true);
    SetBool(anim, "isrun", false);
    SetBool(anim, "speedrun", false);
    // Swaps the cameras as the last meal does, but starts no Delay to swap them back.
    SetActiveOrReport(*this, MainCamera, false, "MainCamera");
    SetActiveOrReport(*this, RotatingCamera, true, "RotatingCamera");
    SetActiveOrReport(*this, CFController, false, "CFController");
    speedmove = 0;
}

void CrocodileController::OnLevelCompleteEffect() {
    SetBool(anim, "isrun", false);
    SetBool(anim, "speedrun", false);
    // Both bite flags go down before "iscom" goes up, so a level that ends in the middle of a meal
    // does not keep them set beside it.
    SetBool(anim, "isBite", false);
    SetBool(anim, "IsBitLoop", false);
    SetBool(anim, "iscom", true);
    SetActiveOrReport(*this, MainCamera, false, "MainCamera");
    SetActiveOrReport(*this, RotatingCamera, true, "RotatingCamera");
    SetActiveOrReport(*this, CFController, false, "CFController");
    speedmove = 0;
}

/*
 * Moves a creature from the joystick, lets it bite people while a key is held and wrecks the
 * vehicles it touches. Update drives first and sets the flags after; a held key also zeroes
 * speedmove, which DinoDelay restores. Both contact callbacks go through bite, so a person can be
 * taken at first touch or later in the same contact. Vehicles and props share _name, the last one
 * handled, and the routine that silences their sounds.
 */
#include "creatures/DinoControllerScript.h"

#include "core/GameEvents.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/World.h"
#include "level/LevelController.h"
#include "level/LevelSession.h"

using namespace engine;
using creatures::SetBool;

namespace {
// DinoDelay restores this value, not the speed held before the bite.
constexpr float kSpeed = 25.0f;
constexpr float kWreckLifetime = 10.0f;
constexpr float kSparkLifetime = 3.0f;
constexpr float kPropLifetime = 3.0f;

bool biteKeyHeld() {
    return TouchControls::GetKey("C");
}
}  // namespace

WF_REFLECT(DinoControllerScript) {
    WF_FIELDS(anim, moveHorizontal, moveVertical, speedmove, rotatespeed, _name, managerScript,
              MouthPeople, RotatingCamera, CFController, EnvPropsHitSpark, EnvPropsHitSound,
              VehiclesExplosionSound, BlastVehicleClone1, BlastVehicleClone2);
    WF_NEEDS(CFController, EnvPropsHitSound, RotatingCamera, VehiclesExplosionSound);
    // Registered apart from the list above to carry its own message, the same one bite gives when
    // the handle is empty.
    r.need("managerScript", &DinoControllerScript::managerScript, "the kill is not counted");
}

void DinoControllerScript::Start() {
    anim = GetComponent<Animator>();
    if (!anim)
        log::Error(gameObject().Path() + " DinoControllerScript: no Animator on the creature");
}

// ------------------------------------------------------------ each frame

void DinoControllerScript::Update() {
    moveHorizontal = TouchControls::GetAxis("Horizontal");
    moveVertical = TouchControls::GetAxis("Vertical");
    // The axes are cleared after they are read, so during the bite state Drive neither moves nor
    // turns the creature and "isRun" goes false.
    if (creatures::InState(anim, "bite")) {
        moveHorizontal = 0;
        moveVertical = 0;
    }
    creatures::Drive(transform(), moveVertical, moveHorizontal, speedmove, rotatespeed);
    SetBool(anim, "isRun", moveHorizontal != 0 || moveVertical != 0);
    // A DinoDelay starts on every frame the key is held: once held for
    // 0.9 s, one ends after every frame and puts the speed back before the
    // next move, so the creature moves at full speed while the key stays held.
    if (biteKeyHeld()) {
        SetBool(anim, "isBite", true);
        speedmove = 0;
        StartRoutine(DinoDelay());
    } else {
        SetBool(anim, "isBite", false);
    }
}

// ------------------------------------------------------------ contacts

void DinoControllerScript::OnCollisionEnter(const Collision& hit) {
    GameObject& other = *hit.gameObject;
    // A true result ends the handling of this contact, also when the person was already bitten
    // earlier in the frame.
    if (bite(other)) return;
    if (other.CompareTag("Truck") || other.CompareTag("Gari")) {
        smashVehicle(other);
    } else if (other.CompareTag("EnvProps")) {
        sparkProp(other);
    }
}

void DinoControllerScript::OnCollisionStay(const Collision& hit) {
    bite(*hit.gameObject);
}

// A person touched while key C is held: eaten, and the kill counts now.
// One bitten already this frame (its removal is pending) is not bitten again.
bool DinoControllerScript::bite(GameObject& person) {
    // A person touched without the key gives false and stays unharmed; OnCollisionStay tries again
    // while the contact lasts.
    if (!person.CompareTag("Human1") || !biteKeyHeld()) return false;
    if (person.destroyPending()) return true;
    Destroy(&person);
    const ObjectRef dummy = creatures::FirstDummy(*this, MouthPeople, "MouthPeople");
    SetActive(dummy, true);
    SetActiveOrReport(*this, RotatingCamera, true, "RotatingCamera");
    SetBool(anim, "IsBitLoop", true);
    SetActiveOrReport(*this, CFController, false, "CFController");
    StartRoutine(Delay(dummy));
    LevelController* level = managerScript.get();
    LevelSession& session = LevelSession::Current();
    // The level may be null. Catch is told so through its fourth argument, and CountKill is then
    // left out.
    session.Catch(Creature::SecondDinosaur, person, 0, level != nullptr, level);
    if (level) {
        session.CountKill(Creature::SecondDinosaur, level);
    } else {
        ReportMissing(*this, "managerScript", "the kill is not counted");
    }
    return true;
}

void DinoControllerScript::smashVehicle(GameObject& vehicle) {
    // _name is shared with sparkProp: a repeat contact with the last object handled starts no
    // second explosion.
    if (vehicle.name == _name) return;
    _name = vehicle.name;
    SetActiveOrReport(*this, VehiclesExplosionSound, true, "VehiclesExplosionSound");
    StartRoutine(ExplosionSoundOff());
    Destroy(&vehicle);  // removed at the end of the frame; its pose is still there
    // Only the tags "Truck" and "Gari" reach this method, so the second template stands for
    // "Gari".
    const Template& wreck = vehicle.CompareTag("Truck") ? BlastVehicleClone1 : BlastVehicleClone2;
    creatures::Spawn(wreck, vehicle.transform.Position(), vehicle.transform.Rotation(),
                     kWreckLifetime);
    LevelSession::Wreck(Creature::SecondDinosaur, vehicle);
}

void DinoControllerScript::sparkProp(GameObject& prop) {
    if (prop.name == _name) return;
    _name = prop.name;
    creatures::Spawn(EnvPropsHitSpark, prop.transform.Position(), prop.transform.Rotation(),
                     kSparkLifetime);
    SetActiveOrReport(*this, EnvPropsHitSound, true, "EnvPropsHitSound");
    StartRoutine(ExplosionSoundOff());
    // The prop outlasts the hit by three seconds, as long as its spark does.
    Destroy(&prop, kPropLifetime);
}

// ------------------------------------------------------------ timed routines

Routine DinoControllerScript::DinoDelay() {
    co_await Wait(0.9);
    speedmove = kSpeed;
}

Routine DinoControllerScript::Delay(ObjectRef obj) {
    co_await Wait(6.0);
    // The dummy is hidden and not destroyed, so the next bite can show the same one again.
    SetActive(obj, false);
    SetActiveOrReport(*this, RotatingCamera, false, "RotatingCamera");
    SetActiveOrReport(*this, CFController, true, "CFController");
    SetBool(anim, "IsBitLoop", false);
}

Routine DinoControllerScript::ExplosionSoundOff() {
    co_await Wait(2.0);
    // Switches both sounds off, so neither caller has to say which one it started.
    SetActiveOrReport(*this, EnvPropsHitSound, false, "EnvPropsHitSound");
    SetActiveOrReport(*this, VehiclesExplosionSound, false, "VehiclesExplosionSound");
}

/*
 * Moves a dinosaur from the joystick, carries off the people it touches, launches props and trees
 * and replaces cars with wrecks. Update moves first, then animation sets the speed for the next
 * frame, and the fire key has the last word on it. catchPerson and strike both begin a short bite,
 * credit gold and show a score splash, and timed routines undo each of these displays. Delay
 * finishes a catch: it frees the person from the mouth, enables its ActiveRagdoll, counts the kill
 * and restores the cameras.
 */
#include "creatures/DinoSaurController.h"

#include "core/GameEvents.h"
#include "creatures/ActiveRagdoll.h"
#include "creatures/CreatureSteps.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/References.h"
#include "engine/World.h"
#include "level/LevelSession.h"
#include "world/MoveAiPointsScript.h"

using namespace engine;

Handle<DinoSaurController> DinoSaurController::Instance;

namespace {
// A struck prop or tree flies off along the world up axis turned 30 degrees
// about the world forward axis, whatever side it was hit from.
const Vec3 kLaunchDirection(-0.5f, 0.8660254f, 0.0f);
// Launch speeds, applied as a velocity change so that mass plays no part. The direction has length
// 1: a prop gains about (-7.5, 12.99, 0) and a tree about (-5, 8.66, 0).
constexpr float kPropLaunch = 15.0f;
constexpr float kTreeLaunch = 10.0f;
constexpr int kPersonGold = 50;
constexpr int kStrikeGold = 5;
}  // namespace

WF_REFLECT(DinoSaurController) {
    WF_FIELDS(anim, MainCamera, RotatingCamera, RotatingCamera2, CFController, MouthObj,
              BloodParticles, SplashScore, SplashScore2, CrocoAttackSound, BlastedCar, AttackPrefeb,
              FirePoint, adiosrc, moveHorizontal, moveVertical, speedmove, rotatespeed, isspeedrun,
              _name, rgb);
    // Only FirePoint is listed. The cameras, splashes and other scene objects go through
    // SetActive, which is given no field name to report.
    WF_NEEDS(FirePoint);
    r.staticField("Instance", &DinoSaurController::Instance);
    r.op("CrocodileDied", &DinoSaurController::CrocodileDied);
    r.op("SpeedRunTrue", &DinoSaurController::SpeedRunTrue);
    r.op("AttackEffect", &DinoSaurController::AttackEffect);
}

void DinoSaurController::Start() {
    Instance = this;
    anim = GetComponent<Animator>();
    adiosrc = GetComponent<AudioSource>();
    if (!anim) log::Error(gameObject().Path() + " DinoSaurController: no Animator on the creature");
}

void DinoSaurController::setBool(const char* name, bool value) {
    if (Animator* a = anim.get()) a->SetBool(name, value);
}

// ------------------------------------------------------------ each frame

void DinoSaurController::Update() {
    Animator* a = anim.get();
    // The bite state skips movement, so the creature holds its place. animation then finds both
    // axes at zero and sets the speed back to 10, ready for the first frame after the bite.
    if (a && a->IsInState("bite 0")) {
        moveHorizontal = 0;
        moveVertical = 0;
        speedmove = 0;
    } else {
        movement();
    }
    animation();
    // Must come after animation, which would otherwise set the speed again. With the key held the
    // next move covers no distance, but turning uses rotatespeed and still works.
    if (Input::GetKey("h")) {
        setBool("IsFireAttack", true);
        speedmove = 0;
    } else {
        setBool("IsFireAttack", false);
    }
}

void DinoSaurController::movement() {
    moveHorizontal = TouchControls::GetAxis("Horizontal");
    moveVertical = TouchControls::GetAxis("Vertical");
    creatures::Drive(transform(), moveVertical, moveHorizontal, speedmove, rotatespeed);
}

void DinoSaurController::animation() {
    const float v = moveVertical, h = moveHorizontal;
    if (v > 0 && isspeedrun) {
        speedmove = 15;
        setBool("speedrun", true);
        setBool("isRun", false);
        setBool("isidle", false);
    } else if (v > 0) {
        speedmove = 10;
        setBool("speedrun", false);
        setBool("isidle", false);
        setBool("isRun", true);
    } else if (v < 0 || h != 0) {
        setBool("isRun", true);  // backing or turning keeps the last speed
    } else {
        speedmove = 10;
        setBool("speedrun", false);
        setBool("isRun", false);
    }
}

// ------------------------------------------------------------ contacts

void DinoSaurController::OnCollisionEnter(const Collision& hit) {
    GameObject& other = *hit.gameObject;
    if (other.CompareTag("Human1")) {
        catchPerson(other, hit);
    } else if (other.CompareTag("Prop") || other.CompareTag("Tree") || other.CompareTag("TrafficCar")) {
        strike(other);
    }
}

void DinoSaurController::OnCollisionExit(const Collision& hit) {
    if (hit.gameObject->CompareTag("UnderWaterSurface")) {
        setBool("inwater", false);
        setBool("isrun", true);
    }
}

void DinoSaurController::catchPerson(GameObject& person, const Collision& hit) {
    if (auto* follower = person.GetComponent<MoveAiPointsScript>()) follower->SetEnabled(false);
    if (auto* personAnim = person.GetComponent<Animator>()) personAnim->SetBool("inpain", true);
    // The person takes no further part in physics.
    Destroy(hit.collider);
    Destroy(hit.rigidbody);
    setBool("isBite", true);
    // Ends the bite flag after half a second and also puts back the speed that the next line
    // zeroes.
    StartRoutine(IsBiteFalse());
    speedmove = 0;
    SetActive(MainCamera, false);
    SetActive(RotatingCamera, true);
    // The person is put at the mouth's pose and attached to it, so it moves with the mouth until
    // Delay detaches it. Without a mouth point it stays where it was caught, and the catch still
    // counts.
    if (GameObject* mouth = MouthObj.get()) {
        person.transform.SetPosition(mouth->transform.Position());
        person.transform.SetRotation(mouth->transform.Rotation());
        person.transform.SetParent(&mouth->transform, true);
    }
    if (AudioSource* src = adiosrc.get()) {
        if (!src->isPlaying()) src->PlayOneShot(CrocoAttackSound);
    }
    setBool("isRun", false);
    setBool("speedrun", false);
    setBool("IsBitLoop", true);
    SetActive(CFController, false);
    SetActive(SplashScore2, true);
    // The gold is credited at the catch, while the kill count waits for Delay.
    LevelSession::Current().Catch(Creature::Dinosaur, person, kPersonGold, true);
    // The routines outlive this call, so they get a reference that Delay can test again after its
    // wait.
    ObjectRef who(&person);
    StartRoutine(OffSplashScore(who));
    StartRoutine(Delay(who));
}

void DinoSaurController::strike(GameObject& obj) {
    // A repeat contact with the object struck last brings no bite, launch or gold until another
    // name has been stored.
    if (obj.name == _name) return;
    setBool("isBite", true);
    StartRoutine(IsBiteFalse());
    speedmove = 0;
    _name = obj.name;
    if (obj.CompareTag("Prop") || obj.CompareTag("Tree")) {
        const bool tree = obj.CompareTag("Tree");
        if (tree) {
            // A struck tree shows its first child, so that child has to be the object meant to
            // appear.
            if (Transform* first = obj.transform.GetChild(0)) {
                first->gameObject().SetActive(true);
            } else {
                log::Error(obj.Path() + ": a struck tree has no first child to show");
            }
        } else {
            obj.isStatic = false;
        }
        // A second strike after another object launches the body the first
        // strike added; it never gets a second one.
        Rigidbody* body = obj.GetComponent<Rigidbody>();
        if (!body) {
            // The static mark is cleared before the body is added, so that the launch can move the
            // object.
            obj.isStatic = false;
            body = obj.AddComponent<Rigidbody>();
        }
        rgb = body;
        if (body) body->AddForce(kLaunchDirection * (tree ? kTreeLaunch : kPropLaunch), ForceMode::VelocityChange);
    } else {
        // The car is hidden and not destroyed, so its pose can still be read for the wreck and the
        // object passed on to Wreck and Strike.
        obj.SetActive(false);
        if (GameObject* wreck = Instantiate(BlastedCar, obj.transform.Position(), obj.transform.Rotation())) {
            Destroy(wreck, 10.0f);
        }
        LevelSession::Wreck(Creature::Dinosaur, obj);
    }
    SetActive(SplashScore, true);
    LevelSession::Current().Strike(Creature::Dinosaur, obj, kStrikeGold);
    StartRoutine(OffSplashScore(ObjectRef(&obj)));
}

// ------------------------------------------------------------ timed routines

Routine DinoSaurController::IsBiteFalse() {
    co_await Wait(0.5);
    setBool("isBite", false);
    // Sets 10 even during a fast run; animation raises it to 15 again at the next frame with
    // forward input.
    speedmove = 10;
}

Routine DinoSaurController::OffSplashScore(ObjectRef) {
    co_await Wait(1.5);
    // Hides both splashes, so one routine serves catches and strikes alike.
    SetActive(SplashScore, false);
    SetActive(SplashScore2, false);
}

Routine DinoSaurController::Delay(ObjectRef obj) {
    co_await Wait(3.2);
    if (GameObject* person = obj.get()) {
        // The person leaves the mouth before its ragdoll is enabled, so the limp body is no longer
        // tied to the creature's movement.
        person->transform.SetParent(nullptr, true);
        if (auto* personAnim = person->GetComponent<Animator>()) Destroy(personAnim);
        if (auto* ragdoll = person->GetComponent<ActiveRagdoll>()) ragdoll->SetEnabled(true);
    }
    // Outside the check above: the kill counts and the cameras return even if the person is
    // already gone.
    LevelSession::Current().CountKill(Creature::Dinosaur);
    SetActive(BloodParticles, false);
    SetActive(MainCamera, true);
    SetActive(RotatingCamera, false);
    SetActive(CFController, true);
    setBool("IsBitLoop", false);
    // The limp body stays for five seconds more, so it disappears about 8.2 s after the catch.
    if (GameObject* person = obj.get()) Destroy(person, 5.0f);
}

// ------------------------------------------------------------ operations

void DinoSaurController::CrocodileDied() {
    setBool("isdeath", true);
    setBool("isrun", false);
    setBool("speedrun", false);
    setBool("IsBiteLoop", false);
    SetActive(MainCamera, false);
    // The death view has a camera object of its own, which no other method here switches.
    SetActive(RotatingCamera2, true);
    SetActive(CFController, false);
    speedmove = 0;
}

// Flips the flag at each call; animation applies it at the next frame with forward input.
void DinoSaurController::SpeedRunTrue() { isspeedrun = !isspeedrun; }

void DinoSaurController::AttackEffect() {
    Transform* at = FirePoint.get();
    if (!at) {
        ReportMissing(*this, "FirePoint");
        return;
    }
    // The effect starts at FirePoint's pose of this moment and is not attached to it, so it does
    // not follow the creature during its eight seconds.
    if (GameObject* fx = Instantiate(AttackPrefeb, at->Position(), at->Rotation())) Destroy(fx, 8.0f);
}

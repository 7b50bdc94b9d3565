/*
 * Turns rams on the thief's car into damage, mission events and, once its health is gone, a chain
 * of delayed calls. That chain runs from OnCollisionEnter through timespace to timespace2, which
 * creates the cut-scene at CutScenePlace. A second chain, from CollisionTask to
 * InstantiateCutScene, creates it at the pose saved by the latest ram. Both end in createCutScene,
 * which picks the template by the chosen level.
 */
#include "world/PoliceCarChasing.h"

#include "core/GameEvents.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/References.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "level/LevelController.h"
#include "level/LevelSession.h"
#include "world/ChaseSupport.h"
#include "world/TheifCarScript.h"

using namespace engine;

WF_REFLECT(PoliceCarChasing) {
    WF_FIELDS(gamemanager, CutSceneObj, CutScenePlace, GlassBreak, CurrentTheif,
              SaveColobjPosition);
    r.need("gamemanager", &PoliceCarChasing::gamemanager, "");
    // x, y, z, w of the rotation.
    r.property<Vec4>(
        "SaveColobjRotation",
        [](const PoliceCarChasing& p) {
            // The Quat constructor takes w first, so the setter reorders the values; it also
            // normalises them to keep a unit rotation.
            const Quat& q = p.SaveColobjRotation;
            return Vec4(q.x, q.y, q.z, q.w);
        },
        [](PoliceCarChasing& p, const Vec4& v) { p.SaveColobjRotation = glm::normalize(Quat(v.w, v.x, v.y, v.z)); });
    r.op("ResetTimeScale", &PoliceCarChasing::ResetTimeScale);
    r.op("timespace", &PoliceCarChasing::timespace);
    r.op("timespace2", &PoliceCarChasing::timespace2);
    r.op("CollisionTask", &PoliceCarChasing::CollisionTask);
    r.op("InstantiateCutScene", &PoliceCarChasing::InstantiateCutScene);
}

LevelController* PoliceCarChasing::manager() {
    LevelController* gm = gamemanager.get();
    if (!gm) ReportMissing(*this, "gamemanager", "");
    return gm;
}

// The thief of the level: the TheifCarScript of the first object tagged
// "TheifPlayer", or none.
TheifCarScript* PoliceCarChasing::theif() {
    GameObject* o = FindWithTag("TheifPlayer");
    // Overwritten even when the search fails, so an earlier thief does not linger here.
    CurrentTheif = o ? o->GetComponent<TheifCarScript>() : nullptr;
    return CurrentTheif.get();
}

void PoliceCarChasing::Update() { theif(); }

void PoliceCarChasing::OnCollisionEnter(const Collision& hit) {
    if (!chase::HitCarries(hit, "TheifPlayer")) return;
    // The pose is saved before the lift is applied and before the thief is looked up, so it is
    // recorded even for a ram that does no damage.
    SaveColobjPosition = hit.transform().Position();
    SaveColobjRotation = hit.transform().Rotation();
    Rigidbody* body = hit.rigidbody;
    if (body) body->AddForce(Vec3(0, kRamLift, 0), ForceMode::VelocityChange);
    // A ram before this car's first frame has not looked for the thief yet.
    TheifCarScript* t = CurrentTheif ? CurrentTheif.get() : theif();
    if (!t) {
        log::Error(gameObject().Path() +
                   " PoliceCarChasing: no TheifCarScript on an object tagged \"TheifPlayer\"; the ram does no damage");
        return;
    }
    t->DemageTheifHealth(kRamDamage);
    Raise(game::MissionStepped{game::MissionStep::ThiefRammed});
    // Health is read after the damage: a first ram on a full bar leaves about 0.8 and ends here.
    // Only a ram that leaves nothing goes on to the finale.
    if (t->health() > 0.0f) return;
    if (body) body->AddForce(Vec3(0, kFinaleLift, 0), ForceMode::VelocityChange);
    Time::setTimeScale(kSlowMotion);
    log::Info("Player Health Is 0000");
    // The delays count game time, so at a scale of 0.2 these 0.5 s last about 2.5 s of real time.
    Invoke("ResetTimeScale", 0.5f);
    Invoke("timespace", 0.5f);
    Raise(game::MissionStepped{game::MissionStep::ThiefStopped});
}

void PoliceCarChasing::ResetTimeScale() { Time::setTimeScale(1.0f); }

void PoliceCarChasing::timespace() {
    if (LevelController* gm = manager()) gm->FadeIn();
    Invoke("timespace2", 1.0f);
}

void PoliceCarChasing::timespace2() {
    LevelController* gm = manager();
    if (gm) {
        // The players are switched off between the two fades, before FadeOut is called.
        gm->CurrentPlayersOff();
        gm->FadeOut();
    }
    // The identity rotation, w first. The cut-scene is created even without a controller.
    createCutScene(CutScenePlace, Quat(1, 0, 0, 0));
}

void PoliceCarChasing::CollisionTask() {
    SetActive(GlassBreak, false);
    if (LevelController* gm = manager()) gm->FadeIn();
    // Leaves three seconds between the start of the fade and the cut-scene.
    Invoke("InstantiateCutScene", 3.0f);
}

void PoliceCarChasing::InstantiateCutScene() {
    if (LevelController* gm = manager()) gm->FadeOut();
    log::Info("Calling InstantiateAfterTime Calling");
    // With no ram recorded, these are still the defaults: the origin and no rotation, unless scene
    // data set them.
    createCutScene(SaveColobjPosition, SaveColobjRotation);
    Raise(game::MissionStepped{game::MissionStep::CutScene});
}

void PoliceCarChasing::createCutScene(const Vec3& at, const Quat& rotation) {
    const int level = LevelSession::Chosen();
    // The range is tested before the entry is read. With three templates, levels 0 to 2 pass and
    // level 3 is logged and creates nothing.
    if (level < 0 || level >= static_cast<int>(CutSceneObj.size()) || !CutSceneObj[level].valid()) {
        log::Error(gameObject().Path() + " PoliceCarChasing: CutSceneObj has no entry for level index " +
                   std::to_string(level) + "; no cut-scene");
        return;
    }
    Instantiate(CutSceneObj[level], at, rotation);
}

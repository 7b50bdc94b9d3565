/*
 * Turns a contact with the escaping player into 0.3 of damage through the level controller and an
 * EscapeHit event carrying the same amount. Apart from that, timespace starts a fade and
 * timespace2 ends it a second later, while ResetTimeScale returns game time to normal speed.
 */
#include "world/AIPoliceChasing.h"

#include "core/GameEvents.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "engine/Time.h"
#include "level/LevelController.h"
#include "world/ChaseSupport.h"

using namespace engine;

WF_REFLECT(AIPoliceChasing) {
    WF_FIELDS(gamemanager);
    r.need("gamemanager", &AIPoliceChasing::gamemanager, "");
    r.op("ResetTimeScale", &AIPoliceChasing::ResetTimeScale);
    r.op("timespace", &AIPoliceChasing::timespace);
    r.op("timespace2", &AIPoliceChasing::timespace2);
}

LevelController* AIPoliceChasing::manager() {
    LevelController* gm = gamemanager.get();
    // A missing controller is reported and passed on as null, so callers test the result.
    if (!gm) ReportMissing(*this, "gamemanager", "");
    return gm;
}

void AIPoliceChasing::OnCollisionEnter(const Collision& hit) {
    if (!chase::HitCarries(hit, "EscPlayer")) return;
    log::Info("AIPolice Hit ESCPlayer");
    if (LevelController* gm = manager()) gm->DemageEscPlayerHealth(0.3f);
    // Raised even when no controller was found.
    Raise(game::EscapeHit{0.3f});
}

void AIPoliceChasing::ResetTimeScale() { Time::setTimeScale(1.0f); }

void AIPoliceChasing::timespace() {
    if (LevelController* gm = manager()) gm->FadeIn();
    Invoke("timespace2", 1.0f);
}

void AIPoliceChasing::timespace2() {
    if (LevelController* gm = manager()) gm->FadeOut();
}

/*
 * Watches for physics contact with the picking area and passes the first armed contact on to the
 * level controller. Entering and staying share one path, and the shared flag isloadingbaron
 * decides whether a contact counts.
 */
#include "level/AmbulanceScript.h"

#include "core/ZKV_GlobalConstant.h"
#include "engine/Log.h"
#include "engine/References.h"
#include "level/GameManager.h"

using namespace engine;

WF_REFLECT(AmbulanceScript) {
    WF_FIELDS(gamemanager);
    r.need("gamemanager", &AmbulanceScript::gamemanager, "");
}

// The step it enters the volume counts as a step inside, as do the later ones.
void AmbulanceScript::OnTriggerEnter(const Collision& hit) { inside(hit); }
void AmbulanceScript::OnTriggerStay(const Collision& hit) { inside(hit); }

void AmbulanceScript::inside(const Collision& hit) {
    if (!hit.gameObject || !hit.gameObject->CompareTag("PickingPoint")) return;
    log::Info("Ambulance Enter Pick Area");
    if (!ZKV_GlobalConstant::isloadingbaron) return;
    // Cleared before the call, so later steps inside stop above until CheckTrigger::Start or
    // GameManager::waitLevelComplete sets it again.
    ZKV_GlobalConstant::isloadingbaron = false;
    if (GameManager* gm = gamemanager.get()) {
        gm->FillLoadingBar();
    } else {
        ReportMissing(*this, "gamemanager", "");
    }
}

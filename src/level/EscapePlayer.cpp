/*
 * Looks up the level controller by tag at start, then reports the safe zone and completes the
 * level when the destination is touched.
 */
#include "level/EscapePlayer.h"

#include "core/GameEvents.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "level/GameManager.h"

using namespace engine;

WF_REFLECT(EscapePlayer) { WF_FIELDS(gm); }

void EscapePlayer::Start() {
    GameObject* controller = FindWithTag("GameManager");
    gm = controller ? controller->GetComponent<GameManager>() : nullptr;
    if (!gm)
        log::Error(gameObject().Path() +
                   " EscapePlayer: no GameManager on an object tagged \"GameManager\"; reaching the "
                   "destination will not complete the level");
}

void EscapePlayer::OnTriggerEnter(const Collision& hit) {
    if (!hit.gameObject || !hit.gameObject->CompareTag("Destination")) return;
    // Raised on every entry, even without a controller; repeated LevelComplete calls still
    // schedule one ending.
    Raise(game::MissionStepped{game::MissionStep::SafeZoneReached});
    if (GameManager* g = gm.get()) g->LevelComplete();
}

/*
 * Holds the cut-scene camera on for the set time, then hands over to GameManager::LevelComplete,
 * which brings up the completion panel after a further second.
 */
#include "level/CutScenePlayer.h"

#include "engine/Log.h"
#include "level/GameManager.h"

using namespace engine;

WF_REFLECT(CutScenePlayer) {
    WF_FIELDS(duration, shotCamera);
}

void CutScenePlayer::Start() { StartRoutine(play()); }

Routine CutScenePlayer::play() {
    SetActive(shotCamera, true);
    co_await Wait(duration);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->LevelComplete();
    } else {
        log::Error(gameObject().Path() + " CutScenePlayer: no level controller; the level does not complete");
    }
}

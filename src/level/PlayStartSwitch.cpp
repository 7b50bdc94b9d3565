/*
 * Starts one routine, from Start or from the first Update that finds play begun, which waits out
 * the delay and switches the objects on.
 */
#include "level/PlayStartSwitch.h"

#include "engine/Log.h"
#include "level/GameManager.h"

using namespace engine;

WF_REFLECT(PlayStartSwitch) {
    WF_FIELDS(objects, delay, atPlay);
}

void PlayStartSwitch::Start() {
    if (!atPlay) begin();
}

void PlayStartSwitch::Update() {
    const GameManager* gm = GameManager::Instance.get();
    if (gm && gm->CanDecrementHealth) begin();
}

// Once is enough: the routine goes on while the component rests.
void PlayStartSwitch::begin() {
    // Keeps Update from starting a second routine on the following frame.
    SetEnabled(false);
    StartRoutine(switchOn());
}

Routine PlayStartSwitch::switchOn() {
    if (delay > 0) co_await Wait(delay);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // An unset entry is logged and the rest are still switched on.
        if (!SetActive(objects[i], true))
            log::Error(gameObject().Path() + " PlayStartSwitch: objects[" + std::to_string(i) +
                       "] is not set in the scene");
    }
}

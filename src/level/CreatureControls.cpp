/*
 * Routes the on-screen controls to the creature in play by asking which controller component it
 * carries. Start picks the visible buttons once from GameManager's selection, while each press
 * looks the creature up again, so a press with no active creature does nothing.
 */
#include "level/CreatureControls.h"

#include "creatures/CrocodileController.h"
#include "creatures/DinoControllerScript.h"
#include "creatures/DinoSaurController.h"
#include "creatures/SnakeController.h"
#include "level/GameManager.h"

using namespace engine;

WF_REFLECT(CreatureControls) {
    WF_FIELDS(GrowButton, ShrinkButton, FireKey, BiteKey);
    r.op("SpeedRun", &CreatureControls::SpeedRun);
    r.op("Attack", &CreatureControls::Attack);
    r.op("Grow", &CreatureControls::Grow);
    r.op("Shrink", &CreatureControls::Shrink);
}

// Null covers a missing GameManager, an index outside MainPlayers, an empty entry and a creature
// that is switched off; callers need only this one test.
GameObject* CreatureControls::creature() const {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return nullptr;
    const int i = gm->selectedplayer;
    if (i < 0 || i >= static_cast<int>(gm->MainPlayers.size())) return nullptr;
    GameObject* c = gm->MainPlayers[i].get();
    return c && c->activeInHierarchy() ? c : nullptr;
}

void CreatureControls::Start() {
    // The size buttons belong to the crocodile alone.
    const GameManager* gm = GameManager::Instance.get();
    // Reads MainPlayers directly instead of through creature(), which would return null if
    // GameManager::Start had not yet switched the creature on.
    bool crocodile = false, snake = false, dino2 = false;
    if (gm && gm->selectedplayer >= 0 &&
        gm->selectedplayer < static_cast<int>(gm->MainPlayers.size())) {
        if (const GameObject* c = gm->MainPlayers[gm->selectedplayer].get()) {
            crocodile = c->GetComponent<CrocodileController>() != nullptr;
            snake = c->GetComponent<SnakeController>() != nullptr;
            dino2 = c->GetComponent<DinoControllerScript>() != nullptr;
        }
    }
    SetActive(GrowButton, crocodile);
    SetActive(ShrinkButton, crocodile);
    SetActive(FireKey, snake);
    SetActive(BiteKey, crocodile || dino2);
}

void CreatureControls::SpeedRun() {
    GameObject* c = creature();
    if (!c) return;
    if (c->GetComponent<DinoSaurController>()) {
        // The dinosaur's run goes through GameManager, which flips it on
        // DinoSaurController::Instance; the crocodile is called directly.
        if (GameManager* gm = GameManager::Instance.get()) gm->CallingSpeedTrue();
    } else if (auto* croc = c->GetComponent<CrocodileController>()) {
        croc->SpeedRunTrue();
    }
}

void CreatureControls::Attack() {
    GameObject* c = creature();
    if (!c) return;
    if (auto* dino = c->GetComponent<DinoSaurController>()) {
        dino->AttackEffect();
    } else if (auto* snake = c->GetComponent<SnakeController>()) {
        snake->AttackEffect();
    }
}

// Called again for each frame the button is held, so the size change builds up over calls to
// ScaleSize.
void CreatureControls::Grow() {
    if (GameObject* c = creature()) {
        if (auto* croc = c->GetComponent<CrocodileController>()) croc->ScaleSize();
    }
}

void CreatureControls::Shrink() {
    if (GameObject* c = creature()) {
        if (auto* croc = c->GetComponent<CrocodileController>()) croc->BackToOrignalSize();
    }
}

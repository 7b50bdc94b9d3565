/*
 * Gives the rest of the game one way to the playing level: queries read the static fields and the
 * GameManager that Instance names, while creature reports pay gold, change health and raise
 * events. Only the opened index and a handle to its controller are kept here. Open must have run
 * for the current controller before level() answers with the held index.
 */
#include "level/LevelSession.h"

#include "core/GameEvents.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "level/GameManager.h"
#include "level/LevelRules.h"

using namespace engine;

// Abstract: scene references name it, scenes never make one.
WF_REFLECT(LevelController) {}

LevelSession& LevelSession::Current() {
    static LevelSession session;
    return session;
}

int LevelSession::Chosen() { return ZKV_GlobalConstant::selectedlevel; }

void LevelSession::Choose(int index) { ZKV_GlobalConstant::selectedlevel = index; }

int LevelSession::Open(LevelController& controller) {
    if (Chosen() < 0 || Chosen() >= kLevelCount) {
        log::Error("selectedlevel " + std::to_string(Chosen()) +
                   " is not a level index 0..20; playing level index 0");
        // The correction is written back, so Chosen() and level_ agree afterwards: a choice of 25
        // becomes 0, while 20 stays.
        Choose(0);
    }
    level_ = Chosen();
    opened_ = &controller;
    return level_;
}

namespace {
// The level's controller is the one GameManager::Instance names: the last
// one created, while its scene is loaded.
GameManager* manager() { return GameManager::Instance.get(); }
}  // namespace

LevelController* LevelSession::controller() const { return manager(); }

int LevelSession::level() const {
    const GameManager* gm = manager();
    // A new choice made during play does not change the answer: with level 4 open and 5 chosen,
    // this is still 4. If Instance names another controller, or none, the choice is used.
    return gm && opened_.get() == gm ? level_ : Chosen();
}

int LevelSession::creature() const {
    const auto* gm = manager();
    return gm ? gm->selectedplayer : -1;
}

GameObject* LevelSession::creatureObject() const {
    const auto* gm = manager();
    if (!gm || gm->selectedplayer < 0 || gm->selectedplayer >= static_cast<int>(gm->MainPlayers.size()))
        return nullptr;
    GameObject* c = gm->MainPlayers[gm->selectedplayer].get();
    // A creature that is switched off, itself or through a parent, counts as no creature.
    return c && c->activeInHierarchy() ? c : nullptr;
}

int LevelSession::targetLeft() const {
    const LevelController* c = manager();
    return c ? c->TargetLeft() : 1 << 30;
}

bool LevelSession::playing() const {
    const auto* gm = manager();
    return gm && gm->CanDecrementHealth;
}

float LevelSession::health() { return GameManager::CrocoHealthValue; }

void LevelSession::setHealth(float value) { GameManager::CrocoHealthValue = value; }

// ------------------------------------------------------------ reports

void LevelSession::payGold(int gold) {
    if (auto* gm = manager()) gm->RefreshCoinBar(gold);
}

// The target is not touched here: the event carries whether the catch counts, and CountKill does
// the lowering. Gold is reported as 0 when no manager was there to take it.
void LevelSession::Catch(Creature who, GameObject& what, int gold, bool counts, LevelController* controller) {
    const bool paid = gold != 0 && manager();
    if (paid) payGold(gold);
    const bool target = controller != nullptr || manager() != nullptr;
    Raise(game::Caught{who, ObjectRef(&what), paid ? gold : 0, counts && target});
}

bool LevelSession::CountKill(Creature who, LevelController* controller) {
    LevelController* c = controller ? controller : manager();
    if (!c) return false;
    c->TargetMinus();
    // Raised after the drop, so with 3 left before the kill the event says 2.
    Raise(game::KillCounted{who, c->TargetLeft()});
    return true;
}

void LevelSession::Strike(Creature who, GameObject& what, int gold) {
    const bool paid = gold != 0 && manager();
    if (paid) payGold(gold);
    Raise(game::Struck{who, ObjectRef(&what), paid ? gold : 0});
}

void LevelSession::Meal(Creature who, GameObject& what, float healthGained) {
    setHealth(health() + healthGained);  // no upper limit
    Raise(game::Meal{who, ObjectRef(&what), healthGained});
}

void LevelSession::Wreck(Creature who, GameObject& what) { Raise(game::Wrecked{who, ObjectRef(&what)}); }

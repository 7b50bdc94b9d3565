#pragma once
// The level being played: its index, its creature, its kill target and the
// creature's health, in one place. The level scene's controller opens it
// when it is created; the menus choose the next level through it; the
// creatures report what they catch, strike and eat to it, and it raises the
// matching events (core/GameEvents.h).
//
// The values live where the game's saved fields and scripts expect them
// (`ZKV_GlobalConstant::selectedlevel`, `GameManager::CrocoHealthValue`,
// `GameManager.ActualTarget`, `GameManager.selectedplayer`), and this is the
// one place that reads and writes them for the rest of the game; nothing
// else writes `selectedlevel`.
//
// A leaf header: it names the game's other classes only by declaration.
#include <cstdint>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/fwd.h"

class LevelController;
enum class Creature : std::uint8_t;

class LevelSession {
public:
    // The session of this run (created on first use, never placed in a scene).
    static LevelSession& Current();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    // ---- choosing the level (selectedlevel)

    // The level index chosen for the next level scene, as written.
    static int Chosen();
    // Chooses the level the next level scene plays (the level selection,
    // the next-level button, the programs that start a level).
    static void Choose(int index);

    // ---- the level scene's controller

    // Opens the chosen level for CONTROLLER: an index outside 0..20 logs one
    // error line and plays level 0, and the choice becomes 0. Returns the
    // index it plays.
    int Open(LevelController& controller);
    // The level index being played (held within 0..20), or the one chosen
    // when no level scene is open (in the menus).
    int level() const;
    // The level's controller while its scene is loaded, else null.
    LevelController* controller() const;
    // The creature index of the level (the controller's selectedplayer), or
    // -1 when no level is open.
    int creature() const;
    // The playing creature's scene object while it is switched on.
    engine::GameObject* creatureObject() const;

    // ---- the kill target and health

    // The kill target still left; a level with no controller has no end to
    // count towards, so this is then a very large number.
    int targetLeft() const;
    // Health is draining: play has started and not yet stopped.
    bool playing() const;
    // The creature's health (GameManager::CrocoHealthValue).
    static float health();
    static void setHealth(float value);

    // ---- what the creatures report

    // WHO took WHAT; GOLD is paid at once (0: none). A catch that COUNTS
    // lowers the target of CONTROLLER (by default the level's) through
    // CountKill; with no controller there is no target, and it does not
    // count. Raises game::Caught.
    void Catch(Creature who, engine::GameObject& what, int gold, bool counts,
               LevelController* controller = nullptr);
    // A catch of WHO lowers the kill target of CONTROLLER (by default the
    // level's) by one. False when there is no controller to count it.
    bool CountKill(Creature who, LevelController* controller = nullptr);
    // WHO struck WHAT (a prop, a tree, a car) for GOLD. Raises game::Struck.
    void Strike(Creature who, engine::GameObject& what, int gold);
    // WHO ate WHAT for HEALTH, added at once. Raises game::Meal.
    void Meal(Creature who, engine::GameObject& what, float healthGained);
    // WHO smashed WHAT into a wreck. Raises game::Wrecked.
    static void Wreck(Creature who, engine::GameObject& what);

private:
    LevelSession() = default;
    void payGold(int gold);

    int level_ = 0;
    engine::Handle<LevelController> opened_;  // the controller level_ belongs to
};

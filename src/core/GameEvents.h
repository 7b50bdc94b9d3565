#pragma once
// What happens in play, as events on the engine's channels (engine/Events.h):
// raised where it happens, at that moment, and heard by whoever listens (the
// play log and its summary, the autopilot, achievements, effects).
//
//   engine::Subscription s = engine::Listen<game::Caught>([](const game::Caught& c) { ... });
//
// Objects named in an event are handles: a listener that keeps one reads it
// as missing once the object is gone.
#include <cstdint>
#include <string_view>

#include "engine/Object.h"

// The creatures of the roster, by their controller.
enum class Creature : std::uint8_t { Dinosaur, Crocodile, Snake, SecondDinosaur };

// "the dinosaur", "the crocodile", "the snake", "the second dinosaur".
std::string_view CreatureName(Creature who);

namespace game {

// A creature took a person, an animal or a swimmer. `gold` is what the
// catch paid at once (already stored); `counts` says whether it lowers the
// level's kill target (now or when the meal is over).
struct Caught {
    Creature who;
    engine::ObjectRef what;
    int gold;
    bool counts;
};

// The dinosaur knocked a prop or a tree flying, or wrecked a traffic car;
// `gold` was paid (already stored).
struct Struck {
    Creature who;
    engine::ObjectRef what;
    int gold;
};

// The crocodile's meal gave it health (already added).
struct Meal {
    Creature who;
    engine::ObjectRef what;
    float health;
};

// A vehicle or a craft was smashed into a wreck.
struct Wrecked {
    Creature who;
    engine::ObjectRef what;
};

// A catch lowered the level's kill target; `left` is what remains.
struct KillCounted {
    Creature who;
    int left;
};

// The police rammed the escaping player.
struct EscapeHit {
    float damage;
};

enum class MissionStep : std::uint8_t {
    PatientWaiting,    // a rescue switch started: the patient waits at the picking point
    PatientPicked,     // the pick button was pressed at the patient
    PatientAboard,     // the pickup ran: the hospital is shown
    PatientDelivered,  // the drop-off ran: the level completes 1.5 s later
    ThiefRammed,       // a police car rammed the thief's car
    ThiefStopped,      // the ram that emptied the thief's health bar
    CutScene,          // the chase's cut-scene was created
    SafeZoneReached,   // the escaping creature reached its destination
};

struct MissionStepped {
    MissionStep step;
};

// The level-complete panel is shown and time stops. `targetLeft` is the kill
// target still left (above 0 when a mission completed the level).
struct LevelCompleted {
    int level;
    int targetLeft;
};

// The level-failed panel is shown (the first time).
struct LevelFailed {
    int level;
};

// The stored gold or coins changed to `balance`, by `delta`.
struct GoldChanged {
    int balance;
    std::int64_t delta;
};
struct CoinsChanged {
    int balance;
    std::int64_t delta;
};

// The stored progress of an achievement is now `progress`.
struct AchievementAdvanced {
    std::string_view name;
    float progress;
};

enum class RewardKind : std::uint8_t { Achievement, DailyReward };

// A reward was claimed and paid `gold` (already stored); `name` is the
// achievement's name, or empty for the daily reward.
struct RewardClaimed {
    RewardKind kind;
    std::string_view name;
    int gold;
};

}  // namespace game

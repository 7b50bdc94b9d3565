#pragma once
// What each level index 0..20 asks of the player: the kill target, the
// health lost per second, and the mission that also ends the level, if any.
// This table is the only place these live: GameManager and the mission code
// play by it, and the scene generators in tools/ read it from this file
// (through tools/level_rules.py): the level scene gets enough people and
// each mission's content, the menu the objective of each level. Keep one
// row per level, in order, each written as `{.field = value, ...}` on one
// line, so that the tools can read it.
#include <array>

// A mission a level has besides its kill target: a rescue (carry a patient
// to the hospital), an escape from the police to a safe zone, or a police
// chase of a thief's car.
enum class MissionKind { None, Rescue, Escape, Chase };

struct LevelRules {
    int killTarget;         // people to catch; the level completes when it reaches 0
    float healthPerSecond;  // health drained per second of play (health starts at 100)
    MissionKind mission;    // completes the level too
};

inline constexpr auto kLevelRules = std::to_array<LevelRules>({
    {.killTarget = 2, .healthPerSecond = 1.0f, .mission = MissionKind::None},     // level 0
    {.killTarget = 3, .healthPerSecond = 1.0f, .mission = MissionKind::None},     // level 1
    {.killTarget = 4, .healthPerSecond = 0.5f, .mission = MissionKind::None},     // level 2
    {.killTarget = 5, .healthPerSecond = 0.5f, .mission = MissionKind::Rescue},   // level 3
    {.killTarget = 6, .healthPerSecond = 0.5f, .mission = MissionKind::None},     // level 4
    {.killTarget = 7, .healthPerSecond = 0.5f, .mission = MissionKind::Escape},   // level 5
    {.killTarget = 8, .healthPerSecond = 0.3f, .mission = MissionKind::None},     // level 6
    {.killTarget = 9, .healthPerSecond = 0.3f, .mission = MissionKind::Chase},    // level 7
    {.killTarget = 10, .healthPerSecond = 0.3f, .mission = MissionKind::None},    // level 8
    {.killTarget = 11, .healthPerSecond = 0.2f, .mission = MissionKind::Rescue},  // level 9
    {.killTarget = 12, .healthPerSecond = 0.1f, .mission = MissionKind::None},    // level 10
    {.killTarget = 13, .healthPerSecond = 0.5f, .mission = MissionKind::None},    // level 11
    {.killTarget = 14, .healthPerSecond = 0.5f, .mission = MissionKind::None},    // level 12
    {.killTarget = 15, .healthPerSecond = 0.5f, .mission = MissionKind::Escape},  // level 13
    {.killTarget = 16, .healthPerSecond = 0.5f, .mission = MissionKind::None},    // level 14
    {.killTarget = 17, .healthPerSecond = 0.3f, .mission = MissionKind::None},    // level 15
    {.killTarget = 18, .healthPerSecond = 0.3f, .mission = MissionKind::Chase},   // level 16
    {.killTarget = 19, .healthPerSecond = 0.3f, .mission = MissionKind::None},    // level 17
    {.killTarget = 20, .healthPerSecond = 0.2f, .mission = MissionKind::None},    // level 18
    {.killTarget = 21, .healthPerSecond = 0.3f, .mission = MissionKind::None},    // level 19
    {.killTarget = 22, .healthPerSecond = 0.2f, .mission = MissionKind::None},    // level 20
});

inline constexpr int kLevelCount = static_cast<int>(kLevelRules.size());
static_assert(kLevelCount == 21, "one row per level index 0..20");

namespace level_rules_detail {
// Every row asks for at least one catch and drains health: a row left at
// zero would give a level that completes at once or never fails.
constexpr bool everyRowPlayable() {
    for (const LevelRules& r : kLevelRules) {
        if (r.killTarget < 1 || r.healthPerSecond <= 0.0f) return false;
    }
    return true;
}
}  // namespace level_rules_detail
static_assert(level_rules_detail::everyRowPlayable(),
              "every level needs a kill target and a drain");
static_assert(kLevelRules[0].killTarget == 2 && kLevelRules[0].healthPerSecond == 1.0f);
static_assert(kLevelRules[10].killTarget == 12 && kLevelRules[10].healthPerSecond == 0.1f);
static_assert(kLevelRules[20].killTarget == 22 && kLevelRules[20].healthPerSecond == 0.2f);

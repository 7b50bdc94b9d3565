#pragma once
// Advances achievements: adds to the progress stored under an achievement's
// name. A single shared object, created on first use; it is never placed in
// a scene. Rows already shown show the new value when the list is next built.
//
// Play advances the "Kill N Enemy" achievements: every catch that counts
// toward a level's kill target adds 1 to each of them (game::Caught).
#include <array>
#include <string_view>

// The achievements that count catches, as the menu scene lists them.
inline constexpr std::array<std::string_view, 4> kKillAchievements{
    "Kill 5 Enemy", "Kill 25 Enemy", "Kill 100 Enemy", "Kill 500 Enemy"};

class AchievementUpdater {
public:
    static AchievementUpdater& Instance();
    AchievementUpdater(const AchievementUpdater&) = delete;
    AchievementUpdater& operator=(const AchievementUpdater&) = delete;

    void Add(std::string_view name, float progress);

private:
    AchievementUpdater() = default;
};

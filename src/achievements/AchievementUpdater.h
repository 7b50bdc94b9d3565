#pragma once
// Advances achievements: adds to the progress stored under an achievement's
// name. A single shared object, created on first use; it is never placed in
// a scene. Rows already shown show the new value when the list is next built.
#include <string_view>

class AchievementUpdater {
public:
    static AchievementUpdater& Instance();
    AchievementUpdater(const AchievementUpdater&) = delete;
    AchievementUpdater& operator=(const AchievementUpdater&) = delete;

    void Add(std::string_view name, float progress);

private:
    AchievementUpdater() = default;
};

/*
 * Reads the stored progress, adds to it and writes the sum back, with no cap at the achievement's
 * target.
 */
#include "achievements/AchievementUpdater.h"

#include "core/ZKV_GameData.h"

AchievementUpdater& AchievementUpdater::Instance() {
    static AchievementUpdater updater;
    return updater;
}

void AchievementUpdater::Add(std::string_view name, float progress) {
    ZKV_GameData& data = ZKV_GameData::Instance();
    data.SetAchievementProgressData(name, data.GetAchievementProgressData(name) + progress);
}

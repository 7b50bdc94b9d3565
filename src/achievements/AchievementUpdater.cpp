#include "achievements/AchievementUpdater.h"

#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "engine/Events.h"

AchievementUpdater& AchievementUpdater::Instance() {
    static AchievementUpdater updater;
    return updater;
}

void AchievementUpdater::Add(std::string_view name, float progress) {
    ZKV_GameData& data = ZKV_GameData::Instance();
    const float now = data.GetAchievementProgressData(name) + progress;
    data.SetAchievementProgressData(name, now);
    engine::Raise(game::AchievementAdvanced{name, now});
}

namespace {
// Every catch that counts toward a level's kill target, by any creature,
// is one more for each "Kill N Enemy" achievement, the moment it is made.
const engine::Subscription kKillsAdvanceAchievements =
    engine::Listen<game::Caught>([](const game::Caught& c) {
        if (!c.counts) return;
        for (std::string_view name : kKillAchievements) AchievementUpdater::Instance().Add(name, 1.0f);
    });
}  // namespace

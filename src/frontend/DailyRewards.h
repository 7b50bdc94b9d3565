#pragma once
// The daily reward's rules and saved state, on the shared object (it
// survives scene loads; a later copy removes itself). The next day's reward
// can be claimed once 24 hours have passed since the last claim; after 48
// hours the streak is lost (back to day 1); after the last day the calendar
// starts again at day 1. A reward pays gold and may unlock a creature.
//
// Saved: "LastRewardTime" (the last claim, in the round-trip form, its
// seconds set to 0; absent: never claimed) and "LastReward" (the day).
//
// A stored time that cannot be read never locks the calendar for good. One
// written in the round-trip form's shape but outside the dates the game
// keeps (RewardDates.h: a year of five digits, an offset of "+100:39") is
// moved to "LastRewardTimeUnread" with one error line, and the calendar
// starts again from day 1. Any other text stops the checks of the run that
// finds it, with one error line and the stored state as it is; the next run
// moves it aside the same way. A claim while the game's own clock is outside
// those dates is refused with one error line, and nothing is stored.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Widgets.h"
#include "frontend/DailyRewardsCore.h"
#include "frontend/Reward.h"

class DailyRewards final : public DailyRewardsCore<DailyRewards> {
    WF_COMPONENT(DailyRewards, engine::Component)
public:
    static constexpr const char* LAST_REWARD_TIME = "LastRewardTime";
    static constexpr const char* LAST_REWARD = "LastReward";
    static constexpr const char* LAST_REWARD_TIME_UNREAD = "LastRewardTimeUnread";
    static constexpr const char* FMT = "O";

    // Day d (from 1) is rewards[d - 1].
    std::vector<Reward> rewards;
    engine::DateTime lastRewardTime;
    // The day that can be claimed now, 0 for none.
    int availableReward = 0;
    // The last day claimed, 0 for none.
    int lastReward = 0;
    // Keeps the panel open after its start-up and after the reward message.
    bool keepOpen = true;
    std::vector<std::int32_t> purchasedItemList;
    std::vector<std::int32_t> purcaseItemindexList;

    // Raised with the day when a reward is claimed, before it is paid.
    static engine::UIEvent<int> onClaimPrize;

    DailyRewards();
    void Start() override;

    void ClaimPrize();
    void CheckRewards();
    // rewards[day - 1]; nullptr (with an error line) for a day outside the calendar.
    const Reward* GetReward(int day) const;
    void Reset();

private:
    void UnlockCreature(int index);
    // The check of a stored time STORED that does not read as a date the
    // game keeps: true when it has been moved aside (day 1 is offered),
    // false when this run offers nothing.
    bool StoredTimeUnread(const std::string& stored);
    // The unreadable stored time this run has reported and left as it is.
    std::string reportedBadTime_;
};

// Made once, in DailyRewardsCore.cpp, with its shared onInitialize event.
extern template class DailyRewardsCore<DailyRewards>;

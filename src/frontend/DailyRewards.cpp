/*
 * Decides which day of the reward calendar can be claimed and pays it out. CheckRewards compares
 * the stored time of the last claim with the clock and sets availableReward: 0 for nothing to
 * claim, otherwise a day counted from 1. ClaimPrize pays that day, stores the day and time, then
 * runs CheckRewards again, which closes the claim. Progress lives in Prefs; the fields are a
 * working copy that each check reloads, so a change to the stored keys shows only after the next
 * CheckRewards.
 */
#include "frontend/DailyRewards.h"

#include <cmath>

#include "core/GameEvents.h"
#include "core/ZKV_GameData.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "frontend/RewardDates.h"

using namespace engine;

// Static, so listeners subscribe without an instance; they receive the claimed day, counted from
// 1.
engine::UIEvent<int> DailyRewards::onClaimPrize;

namespace {

// A date shown and set as text in the round-trip form.
template <class C>
void dateProperty(Reflector<C>& r, const char* name, DateTime C::*member) {
    r.template property<std::string>(
        name, [member](const C& c) { return rewarddates::FormatRoundTrip(c.*member); },
        [member, name](C& c, const std::string& text) {
            DateTime t;
            // Text that does not parse is logged and leaves the member as it was.
            if (rewarddates::ParseRoundTrip(text, t)) {
                c.*member = t;
            } else {
                log::Error(std::string(name) + ": '" + text +
                           "' is not a date like 2024-03-01T09:30:00.0000000+00:00");
            }
        });
}

}  // namespace

WF_REFLECT_RECORD(Reward) {
    WF_FIELDS(reward, unit, ItemIndex, sprite);
}

WF_REFLECT(DailyRewards) {
    WF_FIELDS(rewards);
    WF_FIELDS(isSingleton, worldClockUrl, worldClockFMT, useWorldClockApi, errorMessage,
              isErrorConnect);
    dateProperty<DailyRewards>(r, "now", &DailyRewards::now);
    WF_FIELDS(maxRetries, connectrionRetries, isInitialized, worldClock);
    dateProperty<DailyRewards>(r, "lastRewardTime", &DailyRewards::lastRewardTime);
    WF_FIELDS(availableReward, lastReward, keepOpen, purchasedItemList, purcaseItemindexList);
    r.op("ClaimPrize", &DailyRewards::ClaimPrize);
    r.op("CheckRewards", &DailyRewards::CheckRewards);
    r.op("Reset", &DailyRewards::Reset);
}

DailyRewards::DailyRewards() {
    lastRewardTime = rewarddates::MinValue();
}

void DailyRewards::Start() {
    if (!isShared()) return;
    StartRoutine(InitializeDate());
}

// Day 1 is rewards[0]. The pointer refers into the vector, so it must not be kept across a change
// to rewards; a day outside the calendar is logged and gives null.
const Reward* DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) {
        log::Error("DailyRewards: there is no reward for day " + std::to_string(day) +
                   "; the calendar has " + std::to_string(rewards.size()) + " days");
        return nullptr;
    }
    return &rewards[static_cast<std::size_t>(day - 1)];
}

void DailyRewards::CheckRewards() {
    Advance();  // a check between frames sees a device clock just moved
    lastReward = Prefs::GetInt(LAST_REWARD, 0);
    std::string stored = Prefs::GetString(LAST_REWARD_TIME, "");
    if (stored.empty()) {
        availableReward = 1;
        return;
    }
    DateTime last;
    // A date can parse and still lie outside the range the game accepts; both cases go to
    // StoredTimeUnread, which decides between a fresh start at day 1 and no claim.
    if (!rewarddates::ParseRoundTrip(stored, last) || !rewarddates::InRange(last)) {
        availableReward = StoredTimeUnread(stored) ? 1 : 0;
        return;
    }
    lastRewardTime = last;
    double hours = std::chrono::duration<double, std::ratio<3600>>(now - lastRewardTime).count();
    log::Info("Last claim was " + std::to_string(static_cast<long long>(hours)) + " hours ago.");
    // Whole days, with the sign dropped: 23 hours give 0 and nothing to claim, 30 hours give 1 and
    // the next day, 48 hours give 2 and a restart at day 1.
    auto days = static_cast<long long>(std::floor(std::fabs(hours) / 24.0));
    const int count = static_cast<int>(rewards.size());
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        // After the last day (or a stored day outside the calendar) a new cycle.
        if (lastReward >= count || lastReward < 0) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
            log::Info("Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        availableReward = 1;
        // Only the field is cleared; the stored day stays until the next claim overwrites it.
        lastReward = 0;
        log::Info("Prize reset ");
    }
}

// Returns true when the calendar may start again. Text shaped like a date but unusable is set
// aside at once. Other text is first only noted and blocks claims for this run; if a later run
// finds the same text, it is set aside then.
bool DailyRewards::StoredTimeUnread(const std::string& stored) {
    const bool date = rewarddates::LooksLikeRoundTrip(stored);
    // The first sighting writes the copy that this test looks for. Without the comparison with
    // reportedBadTime_, the second check of the same run would find that copy and take it for one
    // from an earlier run.
    const bool seenInAnEarlierRun =
        stored != reportedBadTime_ && Prefs::GetString(LAST_REWARD_TIME_UNREAD, "") == stored;
    if (date || seenInAnEarlierRun) {
        // Kept aside under its own key; the calendar starts again.
        DateTime parsed;
        const std::string wrong = !date ? "it is not a date in the round-trip form"
                                  : rewarddates::ParseRoundTrip(stored, parsed)
                                      ? rewarddates::OutOfRange(parsed)
                                      : "it is not a date the game can keep";
        // Logged before lastReward is cleared below, so the message can still name the last
        // claimed day.
        log::Error("DailyRewards: the stored LastRewardTime '" + stored + "' cannot be read (" +
                   wrong + "); it is kept as " + LAST_REWARD_TIME_UNREAD +
                   " and the calendar starts again from day 1 (the last day claimed was " +
                   std::to_string(lastReward) + ")");
        {
            // Moved as one: the time is never gone without its copy.
            const Prefs::Transaction setAside;
            Prefs::SetString(LAST_REWARD_TIME_UNREAD, stored);
            Prefs::DeleteKey(LAST_REWARD_TIME);
            Prefs::DeleteKey(LAST_REWARD);
        }
        lastReward = 0;
        lastRewardTime = rewarddates::MinValue();
        reportedBadTime_.clear();
        return true;
    }
    // CheckRewards can run many times in a run; the same text is logged and copied only once.
    if (stored != reportedBadTime_) {
        log::Error("DailyRewards: the stored LastRewardTime '" + stored +
                   "' is not a date in the round-trip form; no reward can be claimed in this run, "
                   "and at the next start it is kept as " + LAST_REWARD_TIME_UNREAD +
                   " and the calendar starts again from day 1");
        Prefs::SetString(LAST_REWARD_TIME_UNREAD, stored);
        reportedBadTime_ = stored;
    }
    return false;
}

void DailyRewards::ClaimPrize() {
    if (availableReward == 0) {
        log::Error("Error! The player is trying to claim the same reward twice.");
    } else if (std::string wrong = rewarddates::OutOfRange(now);
               availableReward > 0 && !wrong.empty()) {
        // Its time could not be stored and read back: nothing is paid or stored.
        log::Error("DailyRewards: the clock reads " + rewarddates::FormatLogTime(now) + " and " +
                   wrong + "; no reward can be claimed until the device's date is right");
    } else if (availableReward > 0) {
        // Copied before the listeners run, so the day stored below is the one paid even if
        // availableReward changes meanwhile.
        const int day = availableReward;
        if (const Reward* r = GetReward(day)) {
            // The day, the reward and the time of the claim are saved as one.
            const Prefs::Transaction claim;
            Reward reward = *r;  // a listener may change the calendar
            // Listeners run inside the transaction and before the day, gold and time are written,
            // so they still see the values from before the claim.
            onClaimPrize.Invoke(day);
            log::Info("Reward [" + reward.ToString() + "] Claimed!");
            Prefs::SetInt(LAST_REWARD, day);
            ZKV_GameData& data = ZKV_GameData::Instance();
            data.SetGold(data.GetGold() + reward.reward);
            // An ItemIndex of 0 or less means the reward unlocks no creature.
            if (reward.ItemIndex > 0) UnlockCreature(reward.ItemIndex);
            Prefs::SetString(LAST_REWARD_TIME,
                             rewarddates::FormatRoundTrip(rewarddates::WithoutSeconds(now)));
            Raise(game::RewardClaimed{game::RewardKind::DailyReward, {}, reward.reward});
        }
    }
    // After a paid claim this reads back the time just stored, finds no full day gone and sets
    // availableReward to 0, so a second call pays nothing. It also runs after a refused claim.
    CheckRewards();
}

// Scans the owned list first so an index is not stored twice, then writes back the whole list with
// the new index at its end. Afterwards purchasedItemList holds the list before the addition and
// purcaseItemindexList the one after it.
void DailyRewards::UnlockCreature(int index) {
    ZKV_GameData& data = ZKV_GameData::Instance();
    purchasedItemList = data.GetPurchaseItemList();
    for (std::int32_t owned : purchasedItemList)
        if (owned == index) return;  // owned already: not added again
    purcaseItemindexList = purchasedItemList;
    purcaseItemindexList.push_back(index);
    data.SetPurchasedItemList(purcaseItemindexList);
}

// Clears only the stored progress. The fields keep their values until the next CheckRewards, which
// finds no stored time and offers day 1; a time set aside as unread stays under its own key.
void DailyRewards::Reset() {
    Prefs::DeleteKey(LAST_REWARD);
    Prefs::DeleteKey(LAST_REWARD_TIME);
}

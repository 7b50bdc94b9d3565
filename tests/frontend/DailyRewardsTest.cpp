// The daily reward's rules: which day can be claimed after how long, what a
// claim pays and stores, the round-trip dates, and the game's clock.
#include <gtest/gtest.h>

#include "core/ZKV_GameData.h"
#include "engine/Engine.h"
#include "frontend/DailyRewards.h"
#include "frontend/RewardDates.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Text that does not parse fails the test but does not stop it; the caller then gets a default
// DateTime. The offset in the text is kept, as the claim made at +02:00 shows further down.
DateTime at(const char* iso) {
    DateTime t;
    EXPECT_TRUE(DeviceClock::ParseIso8601(iso, t)) << iso;
    return t;
}

// Compares whole lines, so a trailing space counts, as in "Prize reset ".
int linesEqual(std::string_view text) {
    int n = 0;
    for (const auto& l : log::Lines()) n += l.text == text;
    return n;
}

// Day n is entry n - 1. Day 3 is the special one: besides its 200 gold it unlocks item 2, while
// the 0 in the other entries unlocks nothing.
std::vector<Reward> Calendar() {
    return {{100, "Gold", 0, "gold"}, {150, "Gold", 0, "gold"}, {200, "Gold", 2, "snake"},
            {250, "Gold", 0, "gold"}, {300, "Gold", 0, "gold"}, {400, "Gold", 0, "gold"},
            {500, "Gold", 0, "gold"}};
}

// What a claim leaves behind lives outside the World, in Prefs, so the same four keys are deleted
// before and after each test. The world clock is switched off, which makes the device clock, set
// by each test, the source of the time. LastRewardTimeUnread is not among the four keys: tests
// that look at it delete it themselves. Tests that loop over cases call SetUp again for each case.
class DailyRewardsRules : public ::testing::Test {
protected:
    void SetUp() override {
        log::Clear();
        Settings::Clear();
        Settings::Set("useWorldClockApi", "false");
        for (const char* k : {"LastRewardTime", "LastReward", "Gold", "PurchasedItem"})
            Prefs::DeleteKey(k);
    }
    void TearDown() override {
        for (const char* k : {"LastRewardTime", "LastReward", "Gold", "PurchasedItem"})
            Prefs::DeleteKey(k);
        Settings::Clear();
    }

    // The shared object with the test calendar, started on the device clock at NOW.
    DailyRewards& Start(const char* now) {
        // The clock and any stored claim must be in place before the frame, because the
        // component's start runs in it and makes the first check. The calendar can still be set
        // after AddComponent for the same reason.
        DeviceClock::Set(at(now));
        GameObject* o = world.CreateObject("DailyRewards");
        auto* d = o->AddComponent<DailyRewards>();
        d->rewards = Calendar();
        world.Frame(kFrame);
        return *d;
    }

    // Stores a past claim under the two keys that ClaimPrize writes. Unlike a real claim it keeps
    // the seconds of the time given. Call it before Start, or call CheckRewards afterwards, so
    // that it is read.
    void Claimed(const char* when, int day) {
        Prefs::SetString("LastRewardTime", rewarddates::FormatRoundTrip(at(when)));
        Prefs::SetInt("LastReward", day);
    }

    World world;
};

}  // namespace

TEST_F(DailyRewardsRules, TheDayOnOfferFollowsTheHoursSinceTheLastClaim) {
    struct Case {
        const char* what;
        const char* lastClaim;  // nullptr: never claimed
        int lastDay;
        int available, last;
        const char* line;  // a log line the check writes, or nullptr
    };
    // All cases are checked at 10:00 UTC on 10 May. Under 24 whole hours nothing is offered, from
    // 24 to 47 the next day, and from 48 day 1 again with the last day put back to 0. The claim in
    // the future is 30 hours and 30 seconds ahead: it is logged as -30 hours, cut towards zero,
    // and still earns the next day. The claim at 12:00+02:00 is 10:00 UTC, exactly 24 hours
    // before.
    const Case cases[] = {
        {"first run", nullptr, 0, 1, 0, nullptr},
        {"23 hours ago", "2024-05-09T11:00:00Z", 3, 0, 3, "Last claim was 23 hours ago."},
        {"exactly 24 hours ago", "2024-05-09T10:00:00Z", 3, 4, 3, "Player can claim prize 4"},
        {"47 hours ago", "2024-05-08T11:00:00Z", 3, 4, 3, "Last claim was 47 hours ago."},
        {"48 hours ago: the streak is lost", "2024-05-08T10:00:00Z", 3, 1, 0, "Prize reset "},
        {"after the last day, day 1", "2024-05-09T09:00:00Z", 7, 1, 0, nullptr},
        {"a clock set back 30 hours counts a day", "2024-05-11T16:00:30Z", 2, 3, 2,
         "Last claim was -30 hours ago."},
        {"a stored day outside the calendar starts a new cycle", "2024-05-09T09:00:00Z", 12, 1, 0,
         nullptr},
        {"an offset of its own", "2024-05-09T12:00:00+02:00", 1, 2, 1, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.lastClaim) Claimed(c.lastClaim, c.lastDay);
        {
            // The component keeps one shared instance, and a copy added while that one lives
            // removes itself. The block therefore ends this World before the next case makes its
            // own.
            World w;
            DeviceClock::Set(at("2024-05-10T10:00:00Z"));
            auto* d = w.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
            d->rewards = Calendar();
            w.Frame(kFrame);
            ASSERT_TRUE(d->isInitialized) << c.what;
            EXPECT_EQ(d->availableReward, c.available) << c.what;
            EXPECT_EQ(d->lastReward, c.last) << c.what;
            if (c.line) {
                EXPECT_EQ(linesEqual(c.line), 1) << c.what;
            }
        }
    }
}

// The 40 gold set beforehand shows that a claim adds to the balance: 40 + 100 = 140. The stored
// time keeps the device's offset of +02:00 and loses the 42.5 seconds.
TEST_F(DailyRewardsRules, AClaimPaysGoldStoresTheDayAndTheTimeWithoutItsSeconds) {
    ZKV_GameData::Instance().SetGold(40);
    DailyRewards& d = Start("2024-05-10T10:15:42.5+02:00");
    ASSERT_EQ(d.availableReward, 1);
    int raised = 0;
    // The event is static and outlives the test, while the listener holds a reference to a local
    // counter, so it must be removed before the test returns.
    int id = DailyRewards::onClaimPrize.AddListener([&](int day) {
        EXPECT_EQ(day, 1);
        ++raised;
    });
    d.ClaimPrize();
    DailyRewards::onClaimPrize.RemoveListener(id);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 140);
    EXPECT_EQ(Prefs::GetInt("LastReward"), 1);
    EXPECT_EQ(Prefs::GetString("LastRewardTime"), "2024-05-10T10:15:00.0000000+02:00");
    EXPECT_EQ(linesEqual("Reward [100 Gold] Claimed!"), 1);
    // Claimed just now: nothing more today.
    EXPECT_EQ(d.availableReward, 0);
    // ClaimPrize brings the offer up to date itself, with no frame in between, so this second call
    // finds nothing on offer. It logs an error and leaves the gold and the stored day alone.
    d.ClaimPrize();
    EXPECT_EQ(linesEqual("Error! The player is trying to claim the same reward twice."), 1);
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 140);
    EXPECT_EQ(Prefs::GetInt("LastReward"), 1);
}

TEST_F(DailyRewardsRules, ACreatureDayUnlocksItsCreatureOnce) {
    Claimed("2024-05-09T09:00:00Z", 2);
    DailyRewards& d = Start("2024-05-10T10:00:00Z");
    ASSERT_EQ(d.availableReward, 3);
    d.ClaimPrize();
    // Item 0 is in the list without having been claimed here; the claim adds item 2.
    EXPECT_EQ(ZKV_GameData::Instance().GetPurchaseItemList(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 200);
    // The same day in a later cycle pays its gold only.
    Claimed("2024-05-09T09:00:00Z", 2);
    // CheckRewards reads the stored claim again, so the rewritten keys put day 3 back on offer
    // without a new World. The second claim brings the gold from 200 to 400 and does not list item
    // 2 twice.
    d.CheckRewards();
    d.ClaimPrize();
    EXPECT_EQ(ZKV_GameData::Instance().GetPurchaseItemList(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 400);
}

// Text that is nothing like a date blocks the reward for this run: start, check and claim all
// leave both keys as they were. A date-like text that cannot be kept is treated differently, as
// the next test shows.
TEST_F(DailyRewardsRules, AStoredTimeThatDoesNotReadOffersNothingAndStaysAsItIs) {
    Prefs::SetString("LastRewardTime", "yesterday-ish");
    Prefs::SetInt("LastReward", 4);
    DailyRewards& d = Start("2024-05-10T10:00:00Z");
    EXPECT_EQ(d.availableReward, 0);
    d.CheckRewards();
    d.ClaimPrize();
    int errors = 0;
    for (const auto& l : log::Lines())
        errors += l.level == log::Level::Error && l.text.find("yesterday-ish") != std::string::npos;
    EXPECT_EQ(errors, 1);  // said once, not at every check
    EXPECT_EQ(Prefs::GetString("LastRewardTime"), "yesterday-ish");
    EXPECT_EQ(Prefs::GetInt("LastReward"), 4);
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 0);
}

// Text in the shape of a date that cannot be read, or whose year is outside those kept, is dealt
// with at the first check. It moves to LastRewardTimeUnread, both claim keys go, and day 1 is
// offered as to a new player.
TEST_F(DailyRewardsRules, AStoredTimeTheGameCannotKeepIsSetAsideAndDayOneIsOffered) {
    struct Case {
        const char* stored;
        const char* says;  // part of the one error line
    };
    // An offset of 99:99 is 99 * 60 + 99 = 6039 minutes, which is written as 100 hours and 39
    // minutes; hence the +100:39 in the second case.
    const Case cases[] = {
        // What the earlier faults wrote: a year past 9999, an offset of 99:99.
        {"10000-01-01T00:01:00.0000000+00:00", "not a date the game can keep"},
        {"2024-05-10T10:00:00.0000000+100:39", "not a date the game can keep"},
        // Dates that read, outside the years kept.
        {"1970-01-01T00:00:00.0000000+00:00", "year 1970 is outside 2000 to 9999"},
        {"0001-01-01T00:00:00.0000000+00:00", "year 1 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        // SetUp does not delete this key, so the text set aside by the case before would still be
        // there.
        Prefs::DeleteKey("LastRewardTimeUnread");
        Prefs::SetString("LastRewardTime", c.stored);
        Prefs::SetInt("LastReward", 4);
        World w;
        DeviceClock::Set(at("2024-05-10T10:00:00Z"));
        auto* d = w.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
        d->rewards = Calendar();
        w.Frame(kFrame);
        EXPECT_EQ(d->availableReward, 1);
        EXPECT_EQ(d->lastReward, 0);
        int errors = 0;
        for (const auto& l : log::Lines()) {
            if (l.level != log::Level::Error) continue;
            ++errors;
            EXPECT_NE(l.text.find(c.says), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("kept as LastRewardTimeUnread"), std::string::npos) << l.text;
        }
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(Prefs::GetString("LastRewardTimeUnread"), c.stored);
        EXPECT_FALSE(Prefs::HasKey("LastRewardTime"));
        EXPECT_FALSE(Prefs::HasKey("LastReward"));
        // Day 1 is claimed, and the calendar runs on from it.
        d->ClaimPrize();
        EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 100);
        EXPECT_EQ(Prefs::GetString("LastRewardTime"), "2024-05-10T10:00:00.0000000+00:00");
        EXPECT_EQ(d->availableReward, 0);
        EXPECT_EQ(errors, 1);
        Prefs::DeleteKey("Gold");
    }
    Prefs::DeleteKey("LastRewardTimeUnread");
}

// Two Worlds, one after the other over the same Prefs, stand for two runs of the game. The first
// leaves the text alone and offers nothing; the second sets it aside and offers day 1, so a player
// is not shut out for good.
TEST_F(DailyRewardsRules, OtherTextStopsTheChecksOfOneRunAndTheNextRunSetsItAside) {
    Prefs::DeleteKey("LastRewardTimeUnread");
    Prefs::SetString("LastRewardTime", "last Tuesday");
    Prefs::SetInt("LastReward", 2);
    {
        World w;
        DeviceClock::Set(at("2024-05-10T10:00:00Z"));
        auto* d = w.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
        d->rewards = Calendar();
        w.Frame(kFrame);
        d->ClaimPrize();
        EXPECT_EQ(d->availableReward, 0);
        EXPECT_EQ(Prefs::GetString("LastRewardTime"), "last Tuesday");
        EXPECT_EQ(Prefs::GetInt("LastReward"), 2);
    }
    // Drops the first run's lines, so that the count below covers the second run alone.
    log::Clear();
    World next;
    DeviceClock::Set(at("2024-05-10T10:00:00Z"));
    auto* d = next.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
    d->rewards = Calendar();
    next.Frame(kFrame);
    EXPECT_EQ(d->availableReward, 1);
    EXPECT_FALSE(Prefs::HasKey("LastRewardTime"));
    EXPECT_FALSE(Prefs::HasKey("LastReward"));
    int errors = 0;
    for (const auto& l : log::Lines()) errors += l.level == log::Level::Error;
    EXPECT_EQ(errors, 1);
    d->ClaimPrize();
    EXPECT_EQ(ZKV_GameData::Instance().GetGold(), 100);
    Prefs::DeleteKey("LastRewardTimeUnread");
}

TEST_F(DailyRewardsRules, AClaimWhileTheGamesClockIsOutsideTheDatesKeptIsRefusedAndStoresNothing) {
    struct Case {
        const char* device;    // the device clock at the start
        double runSeconds;     // how long the game runs before the claim
        bool paid;
    };
    // The start drops the seconds, so the second case begins at 23:59:00, and 70 seconds later it
    // is 00:00:10 in year 10000. The first case reaches only 23:58:30 and is paid. The last two
    // cases lie on either side of the lower bound, the start of year 2000.
    const Case cases[] = {
        {"9999-12-31T23:58:00Z", 30.0, true},
        {"9999-12-31T23:59:59Z", 70.0, false},  // the claim would store year 10000
        {"1970-01-01T00:00:00Z", 0.0, false},
        {"1999-12-31T23:59:00Z", 0.0, false},
        {"2000-01-01T00:00:00Z", 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        SetUp();
        World w;
        DeviceClock::Set(at(c.device));
        auto* d = w.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
        d->rewards = Calendar();
        w.Frame(kFrame);
        // A frame lasts at most 1 s, so a longer run is played in one-second steps.
        for (int i = 0; i < static_cast<int>(c.runSeconds); ++i) w.Frame(1.0);
        // Day 1 is on offer even with the clock out of range; the refusal comes from ClaimPrize
        // and not from the check.
        ASSERT_EQ(d->availableReward, 1);
        log::Clear();
        d->ClaimPrize();
        int errors = 0;
        for (const auto& l : log::Lines()) {
            if (l.level != log::Level::Error) continue;
            ++errors;
            EXPECT_NE(l.text.find("no reward can be claimed until the device's date is right"),
                      std::string::npos)
                << l.text;
        }
        EXPECT_EQ(errors, c.paid ? 0 : 1);
        EXPECT_EQ(ZKV_GameData::Instance().GetGold(), c.paid ? 100 : 0);
        EXPECT_EQ(Prefs::HasKey("LastRewardTime"), c.paid);
        EXPECT_EQ(Prefs::HasKey("LastReward"), c.paid);
        // A stored date must read back and be in range, or the next start would set it aside and
        // the streak would be lost.
        if (c.paid) {
            DateTime stored;
            EXPECT_TRUE(rewarddates::ParseRoundTrip(Prefs::GetString("LastRewardTime"), stored));
            EXPECT_TRUE(rewarddates::InRange(stored));
        }
    }
}

TEST_F(DailyRewardsRules, TheGameClockRunsOnUnscaledAndFollowsTheDeviceClockWhenItIsMoved) {
    int raised = 0;
    // Starts as true, so the check below passes only if the listener was really told that there
    // was no error.
    bool gotError = true;
    int id = DailyRewards::onInitialize.AddListener([&](bool error, std::string) {
        ++raised;
        gotError = error;
    });
    // The frame lengths used here, 0.25 and 0.5, are exact in binary, so the clock can be compared
    // as text down to its last digit.
    DeviceClock::Set(at("2024-05-10T10:15:41.75Z"));
    GameObject* o = world.CreateObject("DailyRewards");
    auto& d = *o->AddComponent<DailyRewards>();
    world.Frame(0.25);
    DailyRewards::onInitialize.RemoveListener(id);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(gotError);
    // The start-up drops the whole seconds.
    EXPECT_EQ(rewarddates::FormatRoundTrip(d.now), "2024-05-10T10:15:00.0000000+00:00");
    // With game time stopped, 120 frames of 0.5 s still move the clock on by 60 s, from 10:15:00
    // to 10:16:00.
    world.setTimeScale(0.0f);
    for (int i = 0; i < 120; ++i) world.Frame(0.5);
    EXPECT_EQ(rewarddates::FormatRoundTrip(d.now), "2024-05-10T10:16:00.0000000+00:00");
    // The device's date is changed by 25 hours.
    DeviceClock::Set(DeviceClock::Now() + 25h);
    world.Frame(0.5);
    // The clock moves by the size of the device's jump and is not set to the device's time:
    // 10:16:00 plus 25 hours plus this frame's 0.5 s. The seconds dropped at the start therefore
    // stay dropped.
    EXPECT_EQ(rewarddates::FormatRoundTrip(d.now), "2024-05-11T11:16:00.5000000+00:00");
}

// The later copy marks its own object for destruction during AddComponent, before any frame; the
// object is gone after the next one. The shared instance must still be the first, since other code
// reaches the rewards through it.
TEST_F(DailyRewardsRules, ALaterCopyRemovesItselfAndTheFirstStays) {
    DailyRewards& first = Start("2024-05-10T10:00:00Z");
    GameObject* second = world.CreateObject("Copy");
    second->AddComponent<DailyRewards>();
    ObjectRef copy(second);
    EXPECT_TRUE(second->destroyPending());
    world.Frame(kFrame);
    EXPECT_FALSE(copy);
    EXPECT_EQ(DailyRewards::instance(), &first);
}

TEST(RewardDates, RoundTripAndWorldClockForms) {
    struct Case {
        const char* text;
        bool roundTrip;       // reads in the round-trip form
        const char* written;  // as written back, when it reads
    };
    // The whole text has to match: a four-digit year, a date that exists, seconds, and one to
    // seven digits after a point. A missing offset or a Z reads as +00:00 and is written back that
    // way. Year 1 reads here, because the range of years is a separate check made by InRange.
    const Case cases[] = {
        {"2024-03-01T09:30:00.0000000+01:00", true, "2024-03-01T09:30:00.0000000+01:00"},
        {"2024-03-01T09:30:00.1234567-05:30", true, "2024-03-01T09:30:00.1234567-05:30"},
        {"2024-03-01T09:30:00Z", true, "2024-03-01T09:30:00.0000000+00:00"},
        {"2024-03-01T09:30:00", true, "2024-03-01T09:30:00.0000000+00:00"},
        {"0001-01-01T00:00:00.0000000+00:00", true, "0001-01-01T00:00:00.0000000+00:00"},
        {"2024-02-30T09:30:00.0000000+01:00", false, nullptr},
        {"2024-03-01T09:30:00.0000000+01:00 and more", false, nullptr},
        {"", false, nullptr},
        {"soon", false, nullptr},
        // A stored date in the world clock's form, without seconds.
        {"2019-07-22T03:33-04:00", false, nullptr},
        {"2024-03-01T09:30:00.12345678+01:00", false, nullptr},
        {"2024-03-01T09:30:00.+01:00", false, nullptr},
        {"12024-03-01T09:30:00Z", false, nullptr},
        {"2024-03-01T09:30:00+0100", false, nullptr},
        // Offsets: minutes under 60, at most 14 hours; anything wider wrote
        // back as text that does not read ("+99:99" as "+100:39").
        {"2024-03-01T09:30:00.0000000+14:00", true, "2024-03-01T09:30:00.0000000+14:00"},
        {"2024-03-01T09:30:00.0000000-14:00", true, "2024-03-01T09:30:00.0000000-14:00"},
        {"2024-03-01T09:30:00.0000000+14:01", false, nullptr},
        {"2024-03-01T09:30:00.0000000+13:60", false, nullptr},
        {"2024-03-01T09:30:00.0000000+24:00", false, nullptr},
        {"2024-03-01T09:30:00.0000000+99:99", false, nullptr},
        {"2024-03-01T09:30:00.0000000-99:99", false, nullptr},
        {"2024-03-01T09:60:00.0000000+00:00", false, nullptr},
        {"2024-03-01T24:00:00.0000000+00:00", false, nullptr},
        {"2024-03-01T09:30:60.0000000+00:00", false, nullptr},
    };
    for (const Case& c : cases) {
        DateTime t;
        ASSERT_EQ(rewarddates::ParseRoundTrip(c.text, t), c.roundTrip) << c.text;
        if (c.written) {
            EXPECT_EQ(rewarddates::FormatRoundTrip(t), c.written) << c.text;
        }
    }
    DateTime t;
    ASSERT_TRUE(rewarddates::ParseWorldClock("2019-07-22T03:33-04:00", t));
    // Both forms show the wall time at the date's own offset: 03:33 at -04:00 stays 03:33 and does
    // not become 07:33 UTC. The seconds, which the world clock's form lacks, are 00.
    EXPECT_EQ(rewarddates::FormatLogTime(t), "2019/07/22 03:33:00");
    EXPECT_EQ(rewarddates::FormatRoundTrip(t), "2019-07-22T03:33:00.0000000-04:00");
    // Here the offset is required and seconds are refused, the reverse of the round-trip form. The
    // limits on the offset are the same: minutes under 60 and at most 14 hours either way.
    for (const char* bad : {"2019-07-22T03:33", "2019-07-22T03:33:10-04:00",
                            "2019-07-22 03:33-04:00", "2019-13-22T03:33-04:00", "x",
                            "2024-05-10T10:00+99:99", "2024-05-10T10:00-99:99",
                            "2024-05-10T10:00+24:00", "2024-05-10T10:00+14:60",
                            "2024-05-10T10:00+14:01", "2024-05-10T10:60+00:00"})
        EXPECT_FALSE(rewarddates::ParseWorldClock(bad, t)) << bad;
    EXPECT_TRUE(rewarddates::ParseWorldClock("2024-05-10T10:00+14:00", t));
    EXPECT_TRUE(rewarddates::ParseWorldClock("2024-05-10T10:00-14:00", t));
}

// The year is judged at the date's own offset and not in UTC, so half an hour on either side of
// New Year can decide differently from the UTC year. InRange and OutOfRange have to agree on each
// date.
TEST(RewardDates, OnlyYears2000To9999OfTheWallClockAreKept) {
    struct Case {
        const char* text;  // round-trip form
        const char* wrong;  // part of what OutOfRange says, nullptr: in range
    };
    const Case cases[] = {
        {"2000-01-01T00:00:00.0000000+00:00", nullptr},
        {"9999-12-31T23:59:59.9999999+00:00", nullptr},
        {"2000-01-01T00:30:00.0000000+01:00", nullptr},      // 1999 in UTC, 2000 on the wall
        {"1999-12-31T23:30:00.0000000-01:00", "year 1999"},  // 2000 in UTC, 1999 on the wall
        {"9999-12-31T23:59:59.0000000-14:00", nullptr},
        {"1970-01-01T00:00:00.0000000+00:00", "year 1970"},
        {"0001-01-01T00:00:00.0000000+00:00", "year 1 is outside 2000 to 9999"},
    };
    for (const Case& c : cases) {
        DateTime t;
        ASSERT_TRUE(rewarddates::ParseRoundTrip(c.text, t)) << c.text;
        const std::string wrong = rewarddates::OutOfRange(t);
        EXPECT_EQ(rewarddates::InRange(t), c.wrong == nullptr) << c.text;
        if (c.wrong) {
            EXPECT_NE(wrong.find(c.wrong), std::string::npos) << c.text << ": " << wrong;
        }
    }
    // A minute past the last moment kept, as the game's clock runs on to it.
    DateTime last;
    ASSERT_TRUE(rewarddates::ParseRoundTrip("9999-12-31T23:59:59.0000000+00:00", last));
    // 23:59:59 plus 70 seconds is 00:01:09 in year 10000. A DateTime can hold that moment, but its
    // text would have a five-digit year, which ParseRoundTrip refuses, so it has to be caught
    // before it is stored.
    EXPECT_NE(rewarddates::OutOfRange(last + std::chrono::seconds(70)).find("year 10000"),
              std::string::npos);

    // LooksLikeRoundTrip looks at the shape and not at the values: a five-digit year, an offset of
    // +100:39 and missing seconds all pass, though not all of them parse. This is the line between
    // stored text that is set aside at once and text that first stops the checks for one run.
    for (const char* text : {"10000-01-01T00:01:00.0000000+00:00", "2024-05-10T10:00:00.0000000+100:39",
                             "2024-05-10T10:00:00Z", "2024-05-10T10:00", "0001-01-01T00:00:00"})
        EXPECT_TRUE(rewarddates::LooksLikeRoundTrip(text)) << text;
    // A date alone, a trailing space, an offset cut short or a two-digit year is enough to fail
    // the shape.
    for (const char* text : {"", "last Tuesday", "yesterday-ish", "2024-05-10", "2024-05-10T10:00 ",
                             "2024-05-10T10:00:00+1", "24-05-10T10:00:00Z"})
        EXPECT_FALSE(rewarddates::LooksLikeRoundTrip(text)) << text;
}

// A player action's writes are saved as one: a process that repeats buying
// a creature and exchanging coins for gold, killed with SIGKILL at random
// moments, leaves a saved game holding each action whole or not at all, and
// every action it finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

#include "core/ZKV_GameData.h"
#include "engine/Engine.h"
#include "engine/PrefTestSupport.h"
#include "frontend/ZKV_InAppStore.h"
#include "frontend/ZKV_Store.h"

using namespace engine;

namespace {

constexpr int kGold = 1'000'000;  // the balances a cycle of actions starts from
constexpr int kCoins = 100'000;
constexpr int kCreaturePrice = 1500;  // creature 1, paid in gold
constexpr int kItemPrice = 7;         // the gold pack, paid in coins...
constexpr int kItemGold = 1000;       // ...for this much gold
constexpr int kCycle = 20;            // purchases before the balances start over

// The saved game as the actions see it.
struct Saved {
    int gold = kGold;
    int coins = kCoins;
    int owned = 0;  // copies of creature 1 in the owned list
    bool operator==(const Saved&) const = default;
};

std::string describe(const Saved& s) {
    return "gold " + std::to_string(s.gold) + ", coins " + std::to_string(s.coins) + ", owned " +
           std::to_string(s.owned);
}

Saved readSaved() {
    const ZKV_GameData& data = ZKV_GameData::Instance();
    const auto list = data.GetPurchaseItemList();
    return {data.GetGold(), data.GetCoins(),
            static_cast<int>(std::count(list.begin(), list.end(), 1))};
}

int exchanges(const Saved& s) {
    return (kCoins - s.coins) / kItemPrice;
}

// What the next action makes of S: a purchase, then an exchange, and so on;
// after kCycle of each, the balances start over.
Saved next(Saved s) {
    if (s.owned >= kCycle && exchanges(s) >= kCycle) return Saved{};
    if (exchanges(s) < s.owned) {
        s.coins -= kItemPrice;
        s.gold += kItemGold;
    } else {
        s.gold -= kCreaturePrice;
        ++s.owned;
    }
    return s;
}

// Whole actions only: the gold is what the creatures and the gold packs
// the saved game holds account for.
bool whole(const Saved& s) {
    return (kCoins - s.coins) % kItemPrice == 0 &&
           s.gold == kGold - kCreaturePrice * s.owned + kItemGold * exchanges(s);
}

class PlayerActionCrash : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        log::Clear();
        auto object = [&](const char* name) { return ObjectRef(world.CreateObject(name)); };
        store = world.CreateObject("Store")->AddComponent<ZKV_Store>();
        store->Items = {object("Dino"), object("Crocodile")};
        store->price = {0, kCreaturePrice};
        store->index = 1;
        store->buyButton = object("Buy");
        store->pricePannel = object("Price");
        store->selectButton = object("Select");
        store->errorPannel = object("NotEnoughGold");
        shop = world.CreateObject("Shop")->AddComponent<ZKV_InAppStore>();
        ZKV_InAppStore::Items pack;
        pack.priceItem = kItemPrice;
        pack.rewardItem = kItemGold;
        pack.itemType = ZKV_InAppStore::Type::Coins;
        shop->ItemStore = {pack};
    }

    // Runs the actions in a child on the store in DIR, reporting the saved
    // game after each one returns, until killed.
    [[noreturn]] void actInChild(const preftest::TempDir& dir, int reportFd) {
        prefs::SetCheckpointThreshold(16);  // kills land in checkpoints too
        Prefs::Open(dir.str());
        for (;;) {
            const Saved before = readSaved();
            if (before.owned >= kCycle && exchanges(before) >= kCycle) {
                const Prefs::Transaction startOver;
                ZKV_GameData& data = ZKV_GameData::Instance();
                data.SetGold(kGold);
                data.SetCoins(kCoins);
                const std::int32_t first[] = {0};
                data.SetPurchasedItemList(first);
            } else if (exchanges(before) < before.owned) {
                shop->ItemBtnClick(0);
            } else {
                store->Buy();
            }
            const Saved after = readSaved();
            if (::write(reportFd, &after, sizeof after) != sizeof after) break;
            log::Clear();
        }
        ::_exit(0);
    }

    World world;
    ZKV_Store* store = nullptr;
    ZKV_InAppStore* shop = nullptr;
};

}  // namespace

TEST_F(PlayerActionCrash, AKilledPlayerKeepsEachActionWholeOrNotAtAll) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kKills = 200;  // each killed process takes far longer to end
#else
    constexpr int kKills = 400;
#endif
    preftest::TempDir dir;
    {  // the starting balances, saved before the first child
        Prefs::Open(dir.str());
        ZKV_GameData::Instance().SetGold(kGold);
        ZKV_GameData::Instance().SetCoins(kCoins);
        Prefs::Close();
    }
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> startMicros(0, 4000);
    std::uniform_int_distribution<int> acks(1, 40);
    std::uniform_int_distribution<int> lateMicros(0, 400);

    Saved saved;  // what the last reopening found
    int actions = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            actInChild(dir, fds[1]);
        }
        ::close(fds[1]);
        // Half the kills come at a time from the start (the store opening
        // included), half after some actions and a little more.
        Saved acked = saved;
        Saved report;
        const auto readOne = [&] {
            if (::read(fds[0], &report, sizeof report) != sizeof report) return false;
            acked = report;
            ++actions;
            return true;
        };
        if (kill % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(startMicros(rng)));
        } else {
            for (int n = acks(rng); n > 0 && readOne(); --n) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(lateMicros(rng)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (readOne()) {
        }
        ::close(fds[0]);

        log::Clear();
        Prefs::Open(dir.str());
        EXPECT_EQ(preftest::ErrorLines(), 0) << "the store did not open cleanly after a kill";
        saved = readSaved();
        Prefs::Close();
        ASSERT_EQ(preftest::IntegrityCheck(prefs::DatabaseFile(dir.path())), "ok");
        ASSERT_TRUE(whole(saved)) << "half an action was saved: " << describe(saved);
        // Every action that returned is there, and at most the one in flight
        // when the kill came beyond it.
        ASSERT_TRUE(saved == acked || saved == next(acked))
            << "saved " << describe(saved) << ", last finished " << describe(acked);
    }
    EXPECT_GT(actions, kKills) << "the actions hardly ever ran before a kill";
}

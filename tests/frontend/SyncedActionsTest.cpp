// A player action's commit is on the disk before the game shows it done:
// with a library preloaded that wraps write/pwrite and fsync/fdatasync
// (tests/shims), the saved game's write-ahead log holds nothing unsynced
// when an action returns, while a plain in-play write stays unsynced.
//
// The test runs itself again under the library when it is not loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "achievements/AchievementItem.h"
#include "ads/Data.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Engine.h"
#include "engine/PrefTestSupport.h"
#include "frontend/DailyRewards.h"
#include "frontend/ZKV_InAppStore.h"
#include "frontend/ZKV_Store.h"
#include "level/GameManager.h"

using namespace engine;

namespace {

constexpr const char* kChildMark = "WILDFANG_SYNC_COUNT_RUN";

struct Shim {
    long (*syncs)() = nullptr;
    int (*unsynced)() = nullptr;
};

Shim findShim() {
    Shim shim;
    shim.syncs = reinterpret_cast<long (*)()>(::dlsym(RTLD_DEFAULT, "wildfang_sync_count"));
    shim.unsynced = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "wildfang_unsynced_logs"));
    return shim;
}

// Runs this test again in a new process with the library preloaded; returns
// its exit status and output.
std::pair<int, std::string> runUnderShim(const std::string& test) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::setenv("LD_PRELOAD", WILDFANG_SYNC_SHIM, 1);
        ::setenv(kChildMark, "1", 1);
        // The sanitizers' runtime wants to come first; the library is plain.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options =
            std::string(asan ? asan : "") + (asan ? ":" : "") + "verify_asan_link_order=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        const std::string filter = "--gtest_filter=" + test;
        ::execl("/proc/self/exe", "frontend_tests", filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

// Skips the test body in the first process: runs it under the library.
bool ranUnderShim(Shim& shim) {
    shim = findShim();
    if (shim.syncs && shim.unsynced) return false;
    if (std::getenv(kChildMark)) {
        ADD_FAILURE() << "the library " << WILDFANG_SYNC_SHIM << " did not load";
        return true;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto [status, out] =
        runUnderShim(std::string(info->test_suite_name()) + "." + info->name());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return true;
}

class SyncedActions : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        log::Clear();
    }
    void TearDown() override { Prefs::Close(); }

    // A write made in play: written to the log, not synced. Shows the
    // library sees the log's writes at all.
    void playWrite() {
        Prefs::SetInt("Ammo", ++ammo_);
        EXPECT_GT(shim.unsynced(), 0) << "an in-play write was synced, or the log is not watched";
    }

    // After ACT returns, the log holds nothing unsynced and the gold changed.
    void expectSynced(const char* what, const std::function<void()>& act) {
        SCOPED_TRACE(what);
        playWrite();
        const long before = shim.syncs();
        const int gold = ZKV_GameData::Instance().GetGold();
        act();
        EXPECT_EQ(shim.unsynced(), 0) << "the commit was not synced when the action returned";
        EXPECT_GT(shim.syncs(), before);
        EXPECT_NE(ZKV_GameData::Instance().GetGold(), gold) << "the action changed nothing";
    }

    Shim shim;
    preftest::TempDir dir;
    int ammo_ = 0;
};

}  // namespace

TEST_F(SyncedActions, EachMenuActionIsOnTheDiskBeforeItShows) {
    if (ranUnderShim(shim)) return;
    ASSERT_EQ(Prefs::Open(dir.str()), Prefs::Opened::Saving);
    ZKV_GameData& data = ZKV_GameData::Instance();
    data.SetGold(100'000);
    data.SetCoins(10'000);
    World world;
    ASSERT_TRUE(world.LoadNow("ZKV_Menu1"));
    world.Frame(1.0 / 60);
    auto* store = static_cast<ZKV_Store*>(world.FindComponent(ZKV_Store::StaticClass(), true));
    auto* shop =
        static_cast<ZKV_InAppStore*>(world.FindComponent(ZKV_InAppStore::StaticClass(), true));
    auto* daily =
        static_cast<DailyRewards*>(world.FindComponent(DailyRewards::StaticClass(), true));
    ASSERT_TRUE(store && shop && daily);
    auto* achievement = world.CreateObject("Row")->AddComponent<AchievementItem>();
    achievement->name = world.CreateObject("Name")->AddComponent<Text>();
    achievement->name->SetText("KillTen");
    achievement->rewardText = world.CreateObject("Reward")->AddComponent<Text>();
    achievement->rewardText->SetText("100");

    expectSynced("buying a creature", [&] {
        store->index = 1;
        store->Buy();
    });
    expectSynced("an item exchange", [&] { shop->ItemBtnClick(0); });
    expectSynced("an offer's video that completes it", [&] { shop->Watch1Success(); });
    expectSynced("a single video's payment", [&] {
        ZKV_GlobalConstant::watchVideo = 0;
        Data::RewardedAdWatched();
    });
    expectSynced("claiming an achievement", [&] { achievement->ClaimBtn(); });
    expectSynced("claiming the daily reward", [&] {
        daily->availableReward = 1;
        daily->ClaimPrize();
    });
}

TEST_F(SyncedActions, ALevelsPayoutAndUnlockAreOnTheDiskWhenItsPanelShows) {
    if (ranUnderShim(shim)) return;
    ASSERT_EQ(Prefs::Open(dir.str()), Prefs::Opened::Saving);
    ZKV_GlobalConstant::selectedlevel = 0;
    World world;
    ASSERT_TRUE(world.LoadNow("Gameplay"));
    auto* gm = static_cast<GameManager*>(world.FindComponent(GameManager::StaticClass(), true));
    ASSERT_NE(gm, nullptr);
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
    GameObject* panel = gm->levelcomplete_panel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->activeSelf());
    const int unlocked = ZKV_GameData::Instance().GetCurrentChaselevel();
    expectSynced("a level's completion", [&] {
        gm->LevelComplete();
        for (int i = 0; i < 600 && !panel->activeSelf(); ++i) world.Frame(1.0 / 60);
        ASSERT_TRUE(panel->activeSelf());
    });
    EXPECT_EQ(ZKV_GameData::Instance().GetCurrentChaselevel(), unlocked + 1);
}

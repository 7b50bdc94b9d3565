// What the menus store survives a restart of the game: two runs of the real
// program on one data folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each call to run starts a new process, so only what the program wrote under dir/data can pass
// from one run to the next. A test calls run twice and lets the second script expect what the
// first one stored.
class MenuRestart : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/wildfang-restart-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // ctest names the program; run by hand, it sits beside this test.
        const char* bin = std::getenv("WILDFANG_TEST_BIN");
        program =
            bin ? bin : (fs::read_symlink("/proc/self/exe").parent_path() / "wildfang").string();
        ASSERT_TRUE(fs::exists(program))
            << program << " (set WILDFANG_TEST_BIN to the wildfang program)";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs SCRIPT on the menu scene with this test's data folder; returns
    // the exit status and keeps the output for the failure message.
    int run(const std::string& script) {
        const fs::path file = dir / "script.wfs";
        // The temporary stream closes at the end of this statement, which puts the whole script on
        // disk before the program starts to read it.
        std::ofstream(file) << script;
        const std::string cmd = "'" + program + "' run --data-dir '" + (dir / "data").string() +
                                "' --scene ZKV_Menu1 '" + file.string() + "' 2>&1";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return -1;
        output.clear();
        char buf[512];
        // Reads until the program closes its output; closing the pipe earlier could cut a run
        // short while it still prints.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
        const int status = ::pclose(pipe);
        // A program ended by a signal has no exit status and gives -1, so a crash can't pass for
        // the 0 the tests ask for.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string program;
    std::string output;
};

}  // namespace

// Two of the three watches are made in the first run and the third in the second, so the 200 gold
// comes only if the count of 2 was kept. The payment sets that count back to 0, while the other
// offer keeps its own count of 1.
TEST_F(MenuRestart, OfferCountsAreKeptAcrossRuns) {
    ASSERT_EQ(run("frames 1\n"
                  "click btnFreeCoins\n"
                  "frames 1\n"
                  "call ZKV_InAppStore Watch3Success\n"
                  "call ZKV_InAppStore Watch3Success\n"
                  "call ZKV_InAppStore Watch5Success\n"
                  "expect ZKV_InAppStore.watchvideoCount[2].text == 2\n"),
              0)
        << output;
    ASSERT_EQ(run("frames 1\n"
                  "click btnFreeCoins\n"
                  "frames 1\n"
                  "expect ZKV_InAppStore.watchvideoCount[2].text == 2\n"
                  "expect ZKV_InAppStore.watchvideoCount[4].text == 1\n"
                  "expect pref Gold == absent\n"
                  "call ZKV_InAppStore Watch3Success\n"
                  "expect pref Gold == 200\n"
                  "expect ZKV_InAppStore.watchvideoCount[2].text == 0\n"),
              0)
        << output;
}

TEST_F(MenuRestart, AClaimIsKeptAcrossRuns) {
    ASSERT_EQ(run("frames 1\n"
                  "call AchievementManager LevelUp\n"
                  "set pref \"Kill 25 Enemy\" float 25\n"
                  "load ZKV_Menu1\n"
                  "frames 1\n"
                  "click btnAchievement\n"
                  "frames 1\n"
                  "click ClaimButton\n"
                  "expect pref Gold == 500\n"),
              0)
        << output;
    // Claims nothing itself: the row must already show as claimed, and gold still at 500 shows
    // that starting again neither lost the reward nor paid it twice.
    ASSERT_EQ(run("frames 1\n"
                  "expect ZKV_GlobalConstant::notificationCount == 0\n"
                  "expect AchievementManager.achivementList[1].claimedImage.active == true\n"
                  "expect AchievementManager.achivementList[1].claimBtn.active == false\n"
                  "expect AchievementManager.achivementList[0].curentProgress.text == 1\n"
                  "expect pref Gold == 500\n"),
              0)
        << output;
}

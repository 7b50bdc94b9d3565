// The daily reward in the real menu on the world clock, served by an HTTPS
// server on 127.0.0.1 that the test starts: the panel opens on the
// service's date; when the service cannot be trusted, it stays hidden.
// Scripted frames run much faster than the request goes on the wire, so the
// scripts wait for it with a wide margin of scripted time.
#include <gtest/gtest.h>

#include "LoopbackHttpsServer.h"
#include "ProgramRun.h"

namespace {

std::vector<std::string> Options(const testserver::Authority& ca, int port) {
    return {"--scene", "ZKV_Menu1",
            "--set",   "useWorldClockApi=true",
            "--set",   "worldClockHost=https://127.0.0.1:" + std::to_string(port),
            "--set",   "worldClockCaFile=" + ca.caFile(),
            "--set",   "worldClockTimeoutSeconds=1"};
}

}  // namespace

TEST(WorldClockMenu, ThePanelOpensOnTheServicesDate) {
    programrun::ProgramRun run;
    ASSERT_TRUE(run.ready()) << run.program();
    testserver::Authority ca;
    testserver::Server server(ca, {"127.0.0.1"});
    server.Script({testserver::Answer(
        200, R"({"currentDateTime":"2024-05-10T06:15-04:00","dayOfTheWeek":"Friday"})")});
    // Claimed 25 hours before the service's time: day 3 is next.
    EXPECT_EQ(run.Run("set pref LastReward int 2\n"
                      "set pref LastRewardTime string 2024-05-09T05:15:00.0000000-04:00\n"
                      "clock set 2024-05-10T10:15:20Z\n"
                      "expect /Canvas/DailyRewardPanel.active == false\n"
                      "until DailyRewards.isInitialized == true within 600\n"
                      "frames 1\n"
                      "expect loglike \"World Clock Time: 2024/05/10 06:\" == 1\n"
                      "expect DailyRewards.worldClock.dayOfTheWeek == Friday\n"
                      "expect /Canvas/DailyRewardPanel.active == true\n"
                      "expect DailyRewards.availableReward == 3\n"
                      "click btnDailyClaim\n"
                      "expect pref Gold == 200\n"
                      "expect pref LastReward == 3\n",
                      Options(ca, server.port())),
              0)
        << run.output();
    EXPECT_EQ(server.requests(), 1);
}

TEST(WorldClockMenu, AServiceThatCannotBeTrustedLeavesThePanelHidden) {
    programrun::ProgramRun run;
    ASSERT_TRUE(run.ready()) << run.program();
    testserver::Authority ca;
    testserver::Server otherHost(ca, {"other.example"});
    EXPECT_EQ(run.Run("until DailyRewards.isErrorConnect == true within 600\n"
                      "frames 2\n"
                      "expect DailyRewards.connectrionRetries == 3\n"
                      "expect loglike \"Error Loading World Clock. Retrying connection \" == 3\n"
                      "expect loglike \"Error Loading World Clock:\" == 1\n"
                      "expect DailyRewards.isInitialized == false\n"
                      "expect /Canvas/DailyRewardPanel.active == false\n",
                      Options(ca, otherHost.port())),
              0)
        << run.output();
    EXPECT_EQ(otherHost.requests(), 0);
}

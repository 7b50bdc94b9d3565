// The daily reward's date from the world-clock service, against a real HTTPS
// server on 127.0.0.1 started by the test: one request and up to three
// retries, each failure (no connection, garbage, a wrong answer, a stall, a
// certificate for another host) said in the log, and the date read from a
// good answer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackHttpsServer.h"
#include "engine/Engine.h"
#include "frontend/DailyRewards.h"
#include "frontend/RewardDates.h"

using namespace engine;

namespace {

// The time has no seconds and sits at -04:00, the same minute as the 10:15:42Z that Fetch gives
// the device clock, so the two can be told apart in a result only by the seconds.
constexpr const char* kAnswer =
    R"({"$id":"1","currentDateTime":"2024-05-10T06:15-04:00","utcOffset":"-04:00:00","isDayLightSavingsTime":true,)"
    R"("dayOfTheWeek":"Friday","timeZoneName":"Eastern Standard Time","currentFileTime":133597197000000000,)"
    R"("ordinalDate":"2024-131","serviceResponse":null})";

// Counts kept log lines that begin with the prefix; rfind from position 0 matches only at the
// start. A prefix that stops before the retry number counts the retries together, one that
// includes it picks out a single retry.
int lines(std::string_view prefix) {
    int n = 0;
    for (const auto& l : log::Lines()) n += l.text.rfind(prefix, 0) == 0;
    return n;
}

// The component that d points to belongs to world, so d is valid only while the fixture's world
// lives, and stays null until Fetch has run.
class WorldClockTest : public ::testing::Test {
protected:
    // Also called by hand for each case of the failure test, so it has to bring back the full
    // starting state by itself. With both reward keys gone, no earlier claim affects which day is
    // offered.
    void SetUp() override {
        log::Clear();
        Settings::Clear();
        Prefs::DeleteKey("LastRewardTime");
        Prefs::DeleteKey("LastReward");
        Settings::Set("useWorldClockApi", "true");
        Settings::Set("worldClockCaFile", ca.caFile());
        // Short, so that a stalled server costs four tries of 0.4 s, 1.6 s in all, well inside the
        // 20 s wait.
        Settings::Set("worldClockTimeoutSeconds", "0.4");
    }
    void TearDown() override { Settings::Clear(); }

    // Starts the shared object against HOST and runs frames until the date
    // start-up is over; returns what onInitialize said.
    std::pair<bool, std::string> Fetch(const std::string& host) {
        // Host and clock are set before the component exists, so its start-up can't run with the
        // old values.
        Settings::Set("worldClockHost", host);
        DeviceClock::Set(at("2024-05-10T10:15:42Z"));
        d = world.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
        std::optional<std::pair<bool, std::string>> said;
        // The listener captures a local by reference and the event is static, so it must be
        // removed before returning; otherwise a later start-up would write to a dead variable.
        int id = DailyRewards::onInitialize.AddListener(
            [&](bool e, std::string m) { said.emplace(e, m); });
        // The limit is in real time, because the request travels in real time while each frame
        // adds 1/60 s of game time. The 1 ms sleep gives the request a chance to progress between
        // frames.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!said && std::chrono::steady_clock::now() < until) {
            world.Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DailyRewards::onInitialize.RemoveListener(id);
        EXPECT_TRUE(said.has_value()) << "the date start-up did not end";
        return said.value_or(std::pair<bool, std::string>{true, "no answer"});
    }

    static DateTime at(const char* iso) {
        DateTime t;
        DeviceClock::ParseIso8601(iso, t);
        return t;
    }

    testserver::Authority ca;
    World world;
    DailyRewards* d = nullptr;
};

}  // namespace

TEST_F(WorldClockTest, AGoodAnswerSetsTheDateWithTheDevicesSeconds) {
    testserver::Server server(ca, {"127.0.0.1"});
    server.Script({testserver::Answer(200, kAnswer)});
    auto [error, message] = Fetch("https://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(error);
    EXPECT_EQ(message, "");
    EXPECT_EQ(server.lastTarget(), "/api/json/est/now");
    EXPECT_EQ(server.requests(), 1);
    // 06:15 comes from the answer and 42 from the device clock.
    EXPECT_EQ(lines("World Clock Time: 2024/05/10 06:15:42"), 1);
    ASSERT_TRUE(d->isInitialized);
    EXPECT_EQ(d->worldClock.dayOfTheWeek, "Friday");
    EXPECT_EQ(d->worldClock.currentFileTime, 133597197000000000);
    // The start-up then drops the seconds again.
    EXPECT_EQ(rewarddates::FormatRoundTrip(d->now), "2024-05-10T06:15:00.0000000-04:00");
    // Nothing was claimed before, so the first day's reward is on offer.
    EXPECT_EQ(d->availableReward, 1);
}

TEST_F(WorldClockTest, ABadAnswerIsRetriedAndALaterGoodOneIsTaken) {
    testserver::Server server(ca, {"127.0.0.1"});
    // Served in order: a body that isn't JSON, an error status, then the good answer. That makes
    // three requests, of which two are retries.
    server.Script({testserver::Answer(200, "<html>busy</html>"), testserver::Answer(503, "{}"),
                   testserver::Answer(200, kAnswer)});
    auto [error, message] = Fetch("https://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(error);
    EXPECT_EQ(server.requests(), 3);
    EXPECT_EQ(d->connectrionRetries, 2);
    EXPECT_EQ(lines("Error Loading World Clock. Retrying connection 1"), 1);
    EXPECT_EQ(lines("Error Loading World Clock. Retrying connection 2"), 1);
    EXPECT_EQ(lines("World Clock Time: "), 1);
}

TEST_F(WorldClockTest, FourFailuresInARowEndTheStartUpWithTheError) {
    testserver::Server server(ca, {"127.0.0.1"});
    testserver::Server otherHost(ca, {"other.example"});
    // At most one of the two flags is set; with neither, the case talks to the scripted server.
    // The script is empty where no request gets as far as being answered.
    struct Case {
        const char* what;
        std::vector<testserver::Behaviour> script;
        bool toOtherHost = false;
        bool refused = false;
        const char* says;  // part of the error text
    };
    // The oversized answer is 20000 spaces before a valid one, and JSON allows leading spaces, so
    // only its size can have it refused. "onnect" matches the word with a capital or a small c.
    const Case cases[] = {
        {"garbage", {testserver::Answer(200, "\x01\x02 not json")}, false, false, "not JSON"},
        {"no currentDateTime",
         {testserver::Answer(200, R"({"utcOffset":"-04:00:00"})")},
         false,
         false,
         "no currentDateTime"},
        {"a date that does not read",
         {testserver::Answer(200, R"({"currentDateTime":"0001-01-01"})")},
         false,
         false,
         "'0001-01-01' is not a date"},
        // Dates the game could not store and read back are wrong answers too.
        {"an offset of 99:99",
         {testserver::Answer(200, R"({"currentDateTime":"2024-05-10T10:00+99:99"})")},
         false,
         false,
         "'2024-05-10T10:00+99:99' is not a date"},
        {"an offset of -99:99",
         {testserver::Answer(200, R"({"currentDateTime":"2024-05-10T10:00-99:99"})")},
         false,
         false,
         "is not a date"},
        {"an offset of 24:00",
         {testserver::Answer(200, R"({"currentDateTime":"2024-05-10T10:00+24:00"})")},
         false,
         false,
         "is not a date"},
        {"an offset of 14:60",
         {testserver::Answer(200, R"({"currentDateTime":"2024-05-10T10:00+14:60"})")},
         false,
         false,
         "is not a date"},
        {"the year 1",
         {testserver::Answer(200, R"({"currentDateTime":"0001-01-01T00:00+00:00"})")},
         false,
         false,
         "cannot be the time: its year 1 is outside 2000 to 9999"},
        {"the year 1970",
         {testserver::Answer(200, R"({"currentDateTime":"1970-01-01T00:00+00:00"})")},
         false,
         false,
         "its year 1970 is outside"},
        {"over the size bound",
         {testserver::Answer(200, std::string(20000, ' ') + kAnswer)},
         false,
         false,
         "larger than"},
        {"a stall past the time-out", {testserver::Stall()}, false, false, "timed out"},
        {"a certificate for another host", {}, true, false, "127.0.0.1"},
        {"nothing listening", {}, false, true, "onnect"},
    };
    for (const Case& c : cases) {
        // Clears the log, so the line counts below belong to this case alone.
        SetUp();
        // A world per case: the component of the case before is gone and gets no more frames.
        World w;
        server.Script(c.script);
        // The server counts requests over all cases, so each case is measured as a difference.
        int before = server.requests();
        int port = c.refused       ? testserver::RefusingPort()
                   : c.toOtherHost ? otherHost.port()
                                   : server.port();
        std::optional<std::pair<bool, std::string>> said;
        int id = DailyRewards::onInitialize.AddListener(
            [&](bool e, std::string m) { said.emplace(e, m); });
        Settings::Set("worldClockHost", "https://127.0.0.1:" + std::to_string(port));
        auto* dr = w.CreateObject("DailyRewards")->AddComponent<DailyRewards>();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!said && std::chrono::steady_clock::now() < until) {
            w.Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DailyRewards::onInitialize.RemoveListener(id);
        // Must stop the test here, since the checks below read through said.
        ASSERT_TRUE(said.has_value()) << c.what;
        EXPECT_TRUE(said->first) << c.what;
        EXPECT_NE(said->second.find(c.says), std::string::npos) << c.what << ": " << said->second;
        EXPECT_EQ(dr->errorMessage, said->second) << c.what;
        EXPECT_TRUE(dr->isErrorConnect) << c.what;
        EXPECT_FALSE(dr->isInitialized) << c.what;
        EXPECT_EQ(dr->connectrionRetries, 3) << c.what;
        EXPECT_EQ(lines("Error Loading World Clock. Retrying connection "), 3) << c.what;
        // The final line has a colon where the retry lines have a full stop, so neither count
        // includes the other's lines.
        EXPECT_EQ(lines("Error Loading World Clock:" + said->second), 1) << c.what;
        // One first try and three retries make four. The other two cases fail before a request
        // reaches this server.
        if (!c.toOtherHost && !c.refused) {
            EXPECT_EQ(server.requests() - before, 4) << c.what;
        }
    }
    // The certificate is refused during the handshake, before any HTTP request is sent.
    EXPECT_EQ(otherHost.requests(), 0);
}

// Time values out of range: a time scale or a frame length that is not a
// number, infinite or too large is refused with an error line, and waits of
// any length keep the scheduler's arithmetic in range, so that game time,
// physics and timers run on afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int errorLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& l : log::Lines())
        if (l.level == log::Level::Error && l.text.find(text) != std::string::npos) ++n;
    return n;
}

class TimeBoundsProbe : public Component {
    WF_COMPONENT(TimeBoundsProbe, Component)
public:
    std::vector<std::string> notes;
    void A() { notes.push_back("A@" + std::to_string(World::Current().frameCount())); }
    void B() { notes.push_back("B@" + std::to_string(World::Current().frameCount())); }
    Routine WaitThenNote(double seconds, std::string tag) {
        co_await Wait(seconds);
        notes.push_back(tag + "@" + std::to_string(World::Current().frameCount()));
    }
};

WF_REFLECT(TimeBoundsProbe) {
    r.op("A", &TimeBoundsProbe::A);
    r.op("B", &TimeBoundsProbe::B);
}

class TimeBounds : public ::testing::Test {
protected:
    void SetUp() override {
        log::Clear();
        probe = world.CreateObject("Probe")->AddComponent<TimeBoundsProbe>();
        GameObject* ball = world.CreateObject("Ball");
        ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
        body = ball->AddComponent<Rigidbody>();
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // After whatever went before: half a second of free fall, and a delayed
    // call 0.1 s ahead that comes due in it.
    void expectTimePhysicsAndTimersRunOn() {
        probe->notes.clear();
        const double t0 = world.time();
        const float v0 = body->velocity().y;
        probe->Invoke("A", 0.1f);
        frames(30);
        EXPECT_NEAR(world.time() - t0, 0.5, 1e-9);
        EXPECT_NEAR(body->velocity().y - v0, -9.81f * 0.5f, 0.25f);  // 25 steps, give or take one
        EXPECT_EQ(probe->notes.size(), 1u);
    }
    World world;
    TimeBoundsProbe* probe = nullptr;
    Rigidbody* body = nullptr;
};

}  // namespace

TEST_F(TimeBounds, ATimeScaleOutOfRangeIsAnErrorAndTheScaleStays) {
    for (double bad : {kInf, -kInf, kNaN, -1.0, -1e-9, 100.5, 1e30, 1e39}) {
        SCOPED_TRACE(bad);
        log::Clear();
        Time::setTimeScale(0.5f);
        Time::setTimeScale(static_cast<float>(bad));
        EXPECT_EQ(Time::timeScale(), 0.5f);
        EXPECT_EQ(errorLinesWith("is out of range (0 to 100); it stays 0.5"), 1);
    }
    for (float good : {0.0f, 0.2f, 100.0f}) {
        log::Clear();
        Time::setTimeScale(good);
        EXPECT_EQ(Time::timeScale(), good);
        EXPECT_EQ(errorLinesWith("time scale"), 0);
    }
    Time::setTimeScale(1.0f);
    expectTimePhysicsAndTimersRunOn();
}

TEST_F(TimeBounds, AFrameOfNoLengthOrOfNegativeLengthRunsAsZeroWithAnErrorLine) {
    frames(3);
    for (double bad : {kNaN, kInf, -kInf, -1.0}) {
        SCOPED_TRACE(bad);
        log::Clear();
        const double t = world.time(), u = world.unscaledTime();
        const auto frame = world.frameCount();
        world.Frame(bad);
        EXPECT_EQ(world.frameCount(), frame + 1);
        EXPECT_EQ(world.time(), t);
        EXPECT_EQ(world.unscaledTime(), u);
        EXPECT_EQ(errorLinesWith("runs as a frame of 0 s"), 1);
    }
    expectTimePhysicsAndTimersRunOn();
}

TEST_F(TimeBounds, TheFastestTimeKeepsPhysicsAndTimersInStep) {
    // Frames of the longest length at the largest scale: 100 s of game time
    // each, of which a frame steps 1/3 s of physics.
    Time::setTimeScale(100.0f);
    probe->Invoke("A", 250.0f);
    frames(2, World::kMaxFrameLength);
    EXPECT_TRUE(probe->notes.empty());
    frames(1, World::kMaxFrameLength);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"A@3"}));
    EXPECT_NEAR(world.time(), 300.0, 1e-9);
    Time::setTimeScale(1.0f);
    body->SetVelocity(Vec3(0.0f));
    expectTimePhysicsAndTimersRunOn();
}

TEST_F(TimeBounds, WaitsOfAnyLengthKeepTheSchedulerInRange) {
    struct Case {
        double seconds;
        bool comesDue;   // within the frames run here
        bool errorLine;  // a wait that is not a number is a caller's mistake
    };
    const Case cases[] = {
        {kNaN, true, true},
        {-5.0, true, false},
        {0.0, true, false},
        {Scheduler::kHorizon, false, false},
        {1e300, false, false},
        {std::numeric_limits<double>::max(), false, false},
        {kInf, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        log::Clear();
        probe->notes.clear();
        probe->StartRoutine(probe->WaitThenNote(c.seconds, "wait"));
        probe->Invoke("B", static_cast<float>(c.seconds));
        const auto next = std::to_string(world.frameCount() + 1);
        frames(10, 1.0);
        const std::vector<std::string> due{"wait@" + next, "B@" + next};
        EXPECT_EQ(probe->notes, c.comesDue ? due : std::vector<std::string>{});
        EXPECT_EQ(errorLinesWith("a wait of NaN seconds lasts 0 s"), c.errorLine ? 2 : 0);
        expectTimePhysicsAndTimersRunOn();
    }
}

// The calendar's horizon shortened to 1 s of game time, so that a test can
// run past it: entries on either side of it come due in order, and entries
// made after game time passed it still wait as long as they should.
TEST(SchedulerHorizon, EntriesOnBothSidesOfTheHorizonComeDueInOrder) {
    World world;
    auto* probe = world.CreateObject("Probe")->AddComponent<TimeBoundsProbe>();
    Scheduler scheduler(world, 1.0);
    auto frame = [&](double dt) {
        world.Frame(dt);
        scheduler.RunDue();
    };
    scheduler.Invoke(*probe, "B", 1.0);   // beyond the horizon, made first
    scheduler.Invoke(*probe, "A", 0.99);  // within it
    frame(0.5);
    EXPECT_TRUE(probe->notes.empty());
    frame(0.5);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"A@2", "B@2"}));

    for (int i = 0; i < 8; ++i) frame(0.5);  // game time 5 s, past the horizon
    probe->notes.clear();
    scheduler.Invoke(*probe, "A", 0.75);
    scheduler.Invoke(*probe, "B", 0.25);
    frame(0.5);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"B@11"}));
    frame(0.5);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"B@11", "A@12"}));
    EXPECT_EQ(scheduler.Waiting(), 0u);
}

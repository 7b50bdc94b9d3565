// Timed routines and delayed calls: timing at several frame lengths, at time
// scale 0, ordering, and ending with their owner's object.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Steps a World by hand with fixed frame lengths and checks when routines and delayed calls
// resume. Waiter's routines and its Ring operation append to gLog, often with the frame number, so
// comparing the log shows what ran, in which order and when. Frames run only when a test asks for
// them, so the expected numbers can be worked out on paper. gLog outlives each test, so SetUp
// clears it.
std::vector<std::string> gLog;

class Waiter : public Component {
    WF_COMPONENT(Waiter, Component)
public:
    int rings = 0;
    void Ring() {
        ++rings;
        gLog.push_back("ring@" + std::to_string(World::Current().frameCount()));
    }
    // TAG is taken by value so that the coroutine frame keeps its own copy; a reference to the
    // caller's temporary string would dangle once the wait outlasts the call.
    Routine WaitThenNote(double seconds, std::string tag) {
        gLog.push_back(tag + " begin");
        co_await Wait(seconds);
        gLog.push_back(tag + "@" + std::to_string(World::Current().frameCount()));
    }
    Routine Steps(int n, double each) {
        for (int i = 0; i < n; ++i) {
            co_await Wait(each);
            gLog.push_back("step" + std::to_string(i));
        }
    }
    Routine DeactivateOwnObject() {
        co_await Wait(0.0);
        // SetActive(false) returns into the running body, so the next line is still logged; the
        // routine ends at the co_await after it.
        gameObject().SetActive(false);
        gLog.push_back("after deactivate");
        co_await Wait(0.0);
        gLog.push_back("never");
    }
};

WF_REFLECT(Waiter) { r.op("Ring", &Waiter::Ring); }

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        obj = world.CreateObject("W");
        waiter = obj->AddComponent<Waiter>();
    }
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    World world;
    GameObject* obj = nullptr;
    Waiter* waiter = nullptr;
};

}  // namespace

TEST_F(RoutineTest, StartingRunsTheBodyAtOnceUpToItsFirstWait) {
    waiter->StartRoutine(waiter->WaitThenNote(1.0, "a"));
    EXPECT_EQ(gLog, (std::vector<std::string>{"a begin"}));
}

TEST_F(RoutineTest, AWaitEndsInTheFirstFrameWhoseTimeReachesItsEnd) {
    // Frame f (1-based) has Time.time = f * dt; a wait begun between frames
    // (time 0) of S seconds ends in frame ceil(S / dt).
    struct Case {
        double dt, seconds;
        int frame;
    };
    // 0.25 s at 0.1 s a frame is 2.5 frames, so that wait ends in frame 3. The zero wait departs
    // from the formula: ceil gives 0, but it ends in the next frame to run, hence 1.
    for (const Case& c : {Case{1.0 / 60, 1.0, 60}, Case{1.0 / 60, 3.2, 192}, Case{0.02, 0.5, 25}, Case{0.1, 0.25, 3},
                          Case{1.0 / 30, 0.0, 1}}) {
        World w;
        gLog.clear();
        auto* wt = w.CreateObject("W")->AddComponent<Waiter>();
        wt->StartRoutine(wt->WaitThenNote(c.seconds, "a"));
        for (int i = 0; i < c.frame + 5; ++i) w.Frame(c.dt);
        EXPECT_EQ(gLog.back(), "a@" + std::to_string(c.frame)) << "dt " << c.dt << " wait " << c.seconds;
    }
}

TEST_F(RoutineTest, WaitsHoldWhileTimeIsStopped) {
    waiter->StartRoutine(waiter->WaitThenNote(0.1, "a"));
    world.setTimeScale(0);
    frames(100, 0.02);
    EXPECT_EQ(gLog.size(), 1u);
    world.setTimeScale(1);
    // Frames are counted even while time stands still: 100 at scale 0, then 5 * 0.02 = 0.1 s,
    // gives frame 105.
    frames(5, 0.02);
    EXPECT_EQ(gLog.back(), "a@105");
}

TEST_F(RoutineTest, RealtimeWaitsRunOnAtTimeScaleZero) {
    struct Rt : Waiter {};
    bool done = false;
    // The closure is a named local because the coroutine reaches DONE through it after suspending;
    // a temporary closure would be gone by then.
    auto routine = [&]() -> Routine {
        co_await WaitRealtime(0.1);
        done = true;
    };
    world.setTimeScale(0);
    waiter->StartRoutine(routine());
    frames(6, 0.02);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, SeveralRoutinesRunIndependentlyAndTiesKeepTheirOrder) {
    waiter->StartRoutine(waiter->WaitThenNote(0.1, "b"));
    waiter->StartRoutine(waiter->WaitThenNote(0.05, "a"));
    waiter->StartRoutine(waiter->WaitThenNote(0.1, "c"));
    frames(10, 0.02);
    // The 0.05 s wait is first reached in frame 3 (0.06 s). b and c both end in frame 5 and resume
    // in the order they were started.
    EXPECT_EQ(gLog, (std::vector<std::string>{"b begin", "a begin", "c begin", "a@3", "b@5", "c@5"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingDoesNot) {
    waiter->StartRoutine(waiter->Steps(3, 0.02));
    waiter->SetEnabled(false);
    frames(2, 0.02);
    EXPECT_EQ(gLog, (std::vector<std::string>{"step0", "step1"}));
    obj->SetActive(false);
    obj->SetActive(true);
    frames(5, 0.02);
    EXPECT_EQ(gLog.size(), 2u);  // ended, and not restarted by reactivation
    EXPECT_EQ(waiter->RunningRoutines(), 0);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    waiter->StartRoutine(waiter->DeactivateOwnObject());
    frames(5, 0.02);
    EXPECT_EQ(gLog, (std::vector<std::string>{"after deactivate"}));
    EXPECT_EQ(waiter->RunningRoutines(), 0);
}

TEST_F(RoutineTest, DestructionEndsRoutinesAndDelayedCalls) {
    waiter->StartRoutine(waiter->Steps(5, 0.02));
    waiter->Invoke("Ring", 0.1f);
    world.Frame(0.02);
    Destroy(obj);  // takes effect at the end of the next frame, which still resumes it once
    frames(10, 0.02);
    // Frame 1 logs step0 and frame 2 step1. Ring was not due until 0.1 s, frame 5, by which time
    // its object is gone.
    EXPECT_EQ(gLog, (std::vector<std::string>{"step0", "step1"}));
}

TEST_F(RoutineTest, DelayedCallsRunByNameAndSurviveDeactivation) {
    waiter->Invoke("Ring", 0.05f);
    obj->SetActive(false);
    frames(2, 0.02);
    EXPECT_EQ(waiter->rings, 0);
    world.Frame(0.02);
    EXPECT_EQ(waiter->rings, 1);
    EXPECT_EQ(gLog.back(), "ring@3");
}

TEST_F(RoutineTest, CancelInvokeStopsOnlyCallsMadeBeforeIt) {
    waiter->Invoke("Ring", 0.05f);
    waiter->CancelInvoke("Ring");
    waiter->Invoke("Ring", 0.05f);
    frames(5, 0.02);
    // 0 would mean the cancel also blocked the later call, 2 that it missed the earlier one.
    EXPECT_EQ(waiter->rings, 1);
}

TEST_F(RoutineTest, InvokingAnUnknownOperationLogsAndDoesNothing) {
    log::Clear();
    waiter->Invoke("NoSuchThing", 0.0f);
    frames(2, 0.02);
    ASSERT_FALSE(log::Lines().empty());
    EXPECT_EQ(log::Lines().back().level, log::Level::Error);
}

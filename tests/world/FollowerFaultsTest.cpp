// Followers whose scene lacks something they use: each says what is missing
// in one error line at start and does what it still can.
#include <gtest/gtest.h>

#include "creatures/DinoSaurController.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "world/MoveAiPointsScript.h"
#include "world/NextAiPointAssign.h"
#include "world/SwimingManScript.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Counts only Error lines that contain the text, so a test comparing the result with 1 fails both
// when the message is missing and when it is logged again on a later frame.
int errorsContaining(std::string_view text) {
    int n = 0;
    for (const auto& l : log::Lines())
        if (l.level == log::Level::Error && l.text.find(text) != std::string::npos) ++n;
    return n;
}

class FollowerFaults : public ::testing::Test {
protected:
    // The log outlives the fixture, while gtest builds a new world for each test. Several tests
    // name their person "Man", so without this clear an earlier test's lines could add to a later
    // count.
    void SetUp() override { log::Clear(); }

    GameObject* point(const char* name, Vec3 at) {
        GameObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        return o;
    }

    // A person with an animator ("isrun") and an audio source, unless told not to.
    MoveAiPointsScript* person(Vec3 at, GameObject* goal, bool withDevices = true) {
        GameObject* o = point("Man", at);
        auto* m = o->AddComponent<MoveAiPointsScript>();
        m->target = goal;
        m->ScreamVoice = AudioClip{"Scream", 1.5f};
        if (withDevices) {
            auto* a = o->AddComponent<Animator>();
            a->parameters = {AnimatorParameter{"isrun", false}};
            a->Rebuild();
            o->AddComponent<AudioSource>();
        }
        return m;
    }

    void creature(Vec3 at) {
        GameObject* o = point("Creature", at);
        auto* a = o->AddComponent<Animator>();
        // The creature's names differ in case from the person's: "isRun" here, "isrun" there.
        a->parameters = {{"isRun", false}, {"speedrun", false}, {"isidle", false}, {"IsFireAttack", false}};
        a->Rebuild();
        o->AddComponent<DinoSaurController>();
    }

    void run(double seconds) {
        // The cast truncates, so adding 0.5 rounds to the nearest whole frame: 0.1 s gives 6
        // frames even if the division lands just below 6.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Frame(kFrame);
    }

    World world;
};

}  // namespace

TEST_F(FollowerFaults, WithoutACreatureAPersonSaysSoAndWalksOnCalmly) {
    MoveAiPointsScript* man = person({0, 0, 0}, point("Goal", {0, 0, 100}));
    run(1.0);
    EXPECT_EQ(errorsContaining("/Man: no DinoSaurController in the level"), 1);
    // 60 frames of 1/60 s cover 2 units along z, a calm pace of 2 units per second; the tolerance
    // absorbs rounding summed over the steps.
    EXPECT_NEAR(man->transform().Position().z, 2.0f, 1e-4f);
    EXPECT_EQ(man->Speed(), MoveAiPointsScript::kAlarm.calmSpeed);
}

TEST_F(FollowerFaults, WithoutAnimatorAndAudioSourceAPersonSaysSoAndStillFlees) {
    // Five units away is close enough to alarm the person, which the speed check at the end relies
    // on.
    creature({0, 0, 5});
    MoveAiPointsScript* man = person({0, 0, 0}, point("Goal", {0, 0, 100}), false);
    run(0.1);
    EXPECT_EQ(errorsContaining("/Man: no Animator on the object"), 1);
    EXPECT_EQ(errorsContaining("/Man: no AudioSource on the object"), 1);
    EXPECT_EQ(man->Speed(), MoveAiPointsScript::kAlarm.alarmedSpeed);
}

TEST_F(FollowerFaults, AFollowerWhoseTargetIsDestroyedStandsWhereItIs) {
    GameObject* goal = point("Goal", {0, 0, 100});
    MoveAiPointsScript* man = person({0, 0, 0}, goal);
    run(0.5);
    world.Destroy(goal);
    // The position is sampled one frame after the destroy, so movement during that frame is not
    // judged. From there the comparison is exact, and the slightest drift over the next 60 frames
    // fails.
    world.Frame(kFrame);
    const Vec3 there = man->transform().Position();
    run(1.0);
    EXPECT_EQ(man->transform().Position(), there);
}

TEST_F(FollowerFaults, ASwimmerInALevelWithoutWaypointsKeepsTheTargetItWasGiven) {
    creature({0, 0, -1000});
    GameObject* goal = point("Goal", {0, 0, 100});
    GameObject* o = point("Swimmer", {0, 0, 0});
    auto* swimmer = o->AddComponent<SwimingManScript>();
    swimmer->target = goal;
    // One frame is enough for the swimmer to start and report the lack of waypoints.
    world.Frame(kFrame);
    EXPECT_EQ(errorsContaining("/Swimmer: no waypoint (NextAiPointAssign) in the level"), 1);
    EXPECT_EQ(swimmer->target, TransformRef(goal));
}

// A follower walking a straight line keeps its facing from frame to frame;
// whatever else turns or moves it, or its target, it faces the target again
// at its next step.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "world/MoveAiPointsScript.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Disturbance {
    const char* name;
    std::function<void(Transform& man, Transform& goal)> apply;
};

void PrintTo(const Disturbance& d, std::ostream* os) {
    *os << d.name;
}

class FollowerFacing : public ::testing::TestWithParam<Disturbance> {};

TEST_P(FollowerFacing, FacesItsTargetAgainAtTheNextStep) {
    log::SetSink(
        [](log::Level, std::string_view) {});  // no creature here: its error line is expected
    World world;
    GameObject* goal = world.CreateObject("Goal");
    goal->transform.SetPosition(Vec3(0, 0, 100));
    GameObject* man = world.CreateObject("Man");
    man->AddComponent<MoveAiPointsScript>()->target = goal;
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_NEAR(glm::dot(man->transform.Forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f)
        << "walking straight on";

    GetParam().apply(man->transform, goal->transform);
    world.Frame(kFrame);
    const Vec3 towards = glm::normalize(goal->transform.Position() - man->transform.Position());
    EXPECT_NEAR(glm::dot(man->transform.Forward(), towards), 1.0f, 1e-4f);
    log::SetSink({});
}

INSTANTIATE_TEST_SUITE_P(
    World, FollowerFacing,
    ::testing::Values(
        Disturbance{"TurnedByOtherCode",
                    [](Transform& m, Transform&) { m.SetEulerAngles(Vec3(0, 90, 0)); }},
        Disturbance{"MovedSideways",
                    [](Transform& m, Transform&) { m.SetPosition(m.Position() + Vec3(30, 0, 0)); }},
        Disturbance{"TargetMoved",
                    [](Transform&, Transform& g) { g.SetPosition(Vec3(-50, 0, 50)); }}),
    [](const ::testing::TestParamInfo<Disturbance>& info) { return std::string(info.param.name); });

}  // namespace

// The follow camera with parts of its scene missing: a camera object
// without a Camera component, and a followed point that goes away.
#include <gtest/gtest.h>

#include "cameras/CameraSmoothFollowWithRotation.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// Counts error lines since the last log::Clear(), matching TEXT anywhere in the line.
int errorsContaining(std::string_view text) {
    int n = 0;
    for (const auto& l : log::Lines())
        if (l.level == log::Level::Error && l.text.find(text) != std::string::npos) ++n;
    return n;
}

class FollowCameraFaults : public ::testing::Test {
protected:
    // The log is cleared first so that errors from an earlier test don't add to this one's counts.
    // The followed object is assigned before any frame runs.
    void SetUp() override {
        log::Clear();
        followed = world.CreateObject("Followed");
        GameObject* o = world.CreateObject("Cam");
        o->transform.SetPosition({0, 20, -30});
        cam = o->AddComponent<CameraSmoothFollowWithRotation>();
        cam->_tFreeHandView = followed;
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, since a quotient just under 25 would
        // otherwise be cut to 24. 0.5 s gives 25 frames and 1.0 s gives 50.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) world.Frame(kStep);
    }

    World world;
    GameObject* followed = nullptr;
    CameraSmoothFollowWithRotation* cam = nullptr;
};

}  // namespace

TEST_F(FollowCameraFaults, WithoutACameraComponentOnlyTheDrawDistancesAreLeftOut) {
    run(0.5);
    // Exactly one over 25 frames: the missing component is reported once, not on every frame.
    EXPECT_EQ(errorsContaining("/Cam: no Camera on the object"), 1);
    EXPECT_TRUE(cam->ShownFull);
    EXPECT_NE(cam->transform().Position(), Vec3(0, 20, -30));
}

TEST_F(FollowCameraFaults, WhenTheFollowedPointIsDestroyedTheCameraStaysWhereItIs) {
    run(0.5);
    world.Destroy(followed);
    // One frame passes before the position is noted, so the comparison covers only frames after
    // the destruction.
    world.Frame(kStep);
    const Vec3 there = cam->transform().Position();
    run(1.0);
    EXPECT_EQ(cam->transform().Position(), there);
    EXPECT_FALSE(cam->target);
}

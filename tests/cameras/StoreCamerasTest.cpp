// The shake and the glide camera at their edges.
#include <gtest/gtest.h>

#include "cameras/CameraFollowPoints.h"
#include "cameras/CameraShakeScript.h"
#include "engine/Engine.h"

using namespace engine;

// shakeDuration is left at its default here, and a single frame must both end the shake and
// restore the position.
TEST(CameraShake, AShakeWithNoDurationEndsInItsFirstFrameAtTheRestPosition) {
    World world;
    GameObject* cam = world.CreateObject("Cam");
    cam->transform.SetLocalPosition(Vec3(1, 2, 3));
    auto* shake = cam->AddComponent<CameraShakeScript>();
    shake->shakecamera();
    world.Frame(0.02);
    EXPECT_FALSE(shake->shaketrue);
    EXPECT_EQ(cam->transform.LocalPosition(), Vec3(1, 2, 3));
    // The test never assigns camTransform, so the component has to fall back to its own object's
    // transform.
    EXPECT_EQ(shake->camTransform.get(), &cam->transform);
}

TEST(CameraShake, AfterAShakeThePositionAndDurationAreTheRestOnes) {
    World world;
    GameObject* cam = world.CreateObject("Cam");
    // The object is inactive while it is set up, so the rest position and the 0.1 s duration are
    // in place before the component first becomes active.
    cam->SetActive(false);
    cam->transform.SetLocalPosition(Vec3(0, 5, 0));
    auto* shake = cam->AddComponent<CameraShakeScript>();
    shake->shakeDuration = 0.1f;
    cam->SetActive(true);
    shake->shakecamera();
    world.Frame(0.02);
    // Only 0.02 s of the 0.1 s has passed, so the camera must still be displaced.
    EXPECT_NE(cam->transform.LocalPosition(), Vec3(0, 5, 0));
    // Ten more frames bring the total to 0.22 s, well past the 0.1 s duration.
    for (int i = 0; i < 10; ++i) world.Frame(0.02);
    EXPECT_FALSE(shake->shaketrue);
    EXPECT_EQ(cam->transform.LocalPosition(), Vec3(0, 5, 0));
    // The duration must be back at its full value, not run down to zero, or a second shake would
    // have no length.
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.1f);
}

TEST(CameraGlide, ACameraAtItsPointNoLongerTakesThePointsTurn) {
    World world;
    GameObject* point = world.CreateObject("Point");
    point->transform.SetPosition(Vec3(10, 0, 0));
    GameObject* cam = world.CreateObject("Cam");
    auto* glide = cam->AddComponent<CameraFollowPoints>();
    glide->target = &point->transform;
    world.Frame(0.02);
    // One frame covers a tenth of the 10 units from 0 to the point, so x is 1.
    EXPECT_NEAR(cam->transform.Position().x, 1.0f, 1e-5);
    // Placed exactly on the point before the point turns by 90 degrees, so a yaw still at 0 shows
    // that the turn was not followed.
    cam->transform.SetPosition(Vec3(10, 0, 0));
    point->transform.SetEulerAngles(Vec3(0, 90, 0));
    world.Frame(0.02);
    EXPECT_NEAR(cam->transform.EulerAngles().y, 0.0f, 1e-3);
    // Without a target it stays where it is.
    glide->target = nullptr;
    cam->transform.SetPosition(Vec3(3, 0, 0));
    world.Frame(0.02);
    EXPECT_EQ(cam->transform.Position(), Vec3(3, 0, 0));
}

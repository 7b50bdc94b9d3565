// Transform and angle math of the engine.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {
// Checks rotations by where they send axis vectors rather than by quaternion components, since q
// and -q are the same rotation. Expected vectors are compared per component to within 1e-4, which
// leaves room for float rounding. The Transform tests build their own World and read poses
// straight after setting them, with no frame in between.
void expectVec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST(Math, EulerAppliesZThenXThenY) {
    expectVec(math::Euler(0, 90, 0) * math::kForward, Vec3(1, 0, 0));
    expectVec(math::Euler(0, 0, 30) * math::kUp, Vec3(-0.5f, 0.8660254f, 0));
    // x then y: pitch down 90 and yaw 90 sends forward straight down.
    expectVec(math::Euler(90, 90, 0) * math::kForward, Vec3(0, -1, 0));
    // Angles may come back in another form, so the round trip compares forward and up, which
    // together fix a rotation.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 45, 5), Vec3(0, 270, 0)}) {
        Quat q = math::Euler(e);
        Quat back = math::Euler(math::ToEuler(q));
        expectVec(back * math::kForward, q * math::kForward);
        expectVec(back * math::kUp, q * math::kUp);
    }
}

TEST(Math, LerpAngleTakesTheShorterWayAround) {
    struct Case {
        float a, b, t, want;
    };
    // From 350 to 10 the short way is +20, so halfway is 360, not wrapped to 0. A t of 2 is held
    // to 1, the 180 tie goes upwards, and -720 keeps its turns: 730 reduces to 10, giving -710.
    for (const Case& c : {Case{350, 10, 0.5f, 360}, Case{10, 350, 0.5f, 0}, Case{0, 90, 2.0f, 90}, Case{0, 180, 0.5f, 90},
                          Case{-720, 10, 1.0f, -710}}) {
        EXPECT_NEAR(math::LerpAngle(c.a, c.b, c.t), c.want, 1e-3) << c.a << " -> " << c.b;
    }
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Math, LookRotationPointsZAlongTheDirection) {
    Quat id = math::LookRotation(Vec3(0, 0, 1), Vec3(0, 1, 0));
    expectVec(id * Vec3(1, 2, 3), Vec3(1, 2, 3));
    Quat q = math::LookRotation(Vec3(1, 0, 1));
    expectVec(q * math::kForward, glm::normalize(Vec3(1, 0, 1)));
    // Right is up cross forward, here (1, 0, -1) before normalizing.
    expectVec(q * math::kRight, glm::normalize(glm::cross(Vec3(0, 1, 0), Vec3(1, 0, 1))));
    Quat keep;
    EXPECT_FALSE(math::LookRotation(Vec3(0), math::kUp, keep));
}

TEST(Transform, ParentsComposePositionRotationAndScale) {
    World world;
    GameObject* p = world.CreateObject("P");
    GameObject* c = world.CreateObject("C", &p->transform);
    p->transform.SetPosition(Vec3(10, 0, 0));
    p->transform.SetEulerAngles(Vec3(0, 90, 0));
    p->transform.SetLocalScale(Vec3(2));
    c->transform.SetLocalPosition(Vec3(0, 0, 1));
    // Scale gives (0, 0, 2), the yaw turns it to (2, 0, 0), and the parent adds 10.
    expectVec(c->transform.Position(), Vec3(12, 0, 0));
    c->transform.SetPosition(Vec3(10, 4, 0));
    // The world offset (0, 4, 0) is divided by the parent's scale of 2.
    expectVec(c->transform.LocalPosition(), Vec3(0, 2, 0));
    // Re-parenting keeps the world pose.
    c->transform.SetParent(nullptr);
    expectVec(c->transform.Position(), Vec3(10, 4, 0));
}

TEST(Transform, TranslateRotateAndLookAtWorkInOwnAxes) {
    World world;
    GameObject* o = world.CreateObject("O");
    o->transform.SetEulerAngles(Vec3(0, 90, 0));
    o->transform.Translate(Vec3(0, 0, 2));
    expectVec(o->transform.Position(), Vec3(2, 0, 0));
    o->transform.Rotate(Vec3(0, 90, 0));
    expectVec(o->transform.Forward(), Vec3(0, 0, -1));
    o->transform.LookAt(Vec3(2, 0, 5));
    expectVec(o->transform.Forward(), Vec3(0, 0, 1));
    o->transform.RotateAround(Vec3(0, 0, 0), math::kUp, 90);
    // The same quarter turn that takes +Z to +X takes (2, 0, 0) to (0, 0, -2).
    expectVec(o->transform.Position(), Vec3(0, 0, -2));
    // A zero direction leaves the rotation as it was.
    Quat before = o->transform.Rotation();
    o->transform.LookAt(o->transform.Position());
    expectVec(o->transform.Rotation() * math::kForward, before * math::kForward);
}

// Rigid bodies and queries: bodies added and removed at run time, instant
// velocity changes, explosions, kinematic toggling, transforms in step both
// ways, the sphere overlap, and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

using namespace engine;

// Builds small scenes in a World, advances them in frames of 0.02 s and compares velocities and
// positions with values worked out by hand. The parameterized suites derive from the same fixture,
// so one test body runs over a table of cases. Impulses and velocity changes show in velocity() at
// once, while forces and gravity show only after the next step, so many checks sit on both sides
// of a Steps call. Blast joins the sphere overlap to the explosion push, and RunPile uses it in a
// World of its own that can be run twice from nothing.
class PhysicsBodies : public ::testing::Test {
public:
    void SetUp() override { log::Clear(); }

    // The position is set after parenting and is a world position, whatever the parent's place or
    // scale. The helpers are public because the builders in kOverlapCases call them from outside
    // the class.
    GameObject* Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform.SetPosition(position);
        return o;
    }
    BoxCollider* Box(GameObject* o, Vec3 size = Vec3(1)) {
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        return c;
    }
    SphereCollider* Ball(GameObject* o, float radius) {
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        return c;
    }
    Rigidbody* Body(GameObject* o, float mass = 1, bool gravity = true) {
        auto* b = o->AddComponent<Rigidbody>();
        b->SetMass(mass);
        b->SetUseGravity(gravity);
        return b;
    }
    // Centred at -0.5 with a height of 1, the top face lies at y = 0, so a unit box rests with its
    // centre at 0.5.
    GameObject* Ground() {
        GameObject* g = Make("Ground", Vec3(0, -0.5f, 0));
        Box(g, Vec3(40, 1, 40));
        return g;
    }
    void Steps(int n) {
        // One frame of 0.02 s makes one physics step; the expected speeds below, such as 9.81 ×
        // 0.02 after Steps(1), depend on it.
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }
    // SetUp clears the log, so the count covers the running test only.
    static int ErrorLinesWith(const std::string& text) {
        int n = 0;
        for (const auto& l : log::Lines())
            n += l.level == log::Level::Error && l.text.find(text) != std::string::npos;
        return n;
    }

    World world;
};

// A tolerance of 0 asks for exactly equal components, used for bodies that must not have been
// touched at all.
void ExpectNear(const Vec3& got, const Vec3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// ------------------------------------------------------------ bodies at run time

class VelocityChangeByMass : public PhysicsBodies, public ::testing::WithParamInterface<float> {};

// A struck prop: static scenery until game code clears its static flag and
// gives it a body and a launch.
TEST_P(VelocityChangeByMass, BodyAddedAtRunTimeMovesAtTheChangeWhateverItsMass) {
    Ground();
    GameObject* prop = Make("Prop", Vec3(0, 0.5f, 0));
    prop->isStatic = true;
    Box(prop);
    // Lets the prop take part as scenery first, so that the body arrives on a collider physics
    // already knows.
    Steps(5);
    EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    // The flag has to be cleared before the Rigidbody is added; a body added while it is set stays
    // inert.
    prop->isStatic = false;
    Rigidbody* body = prop->AddComponent<Rigidbody>();
    body->SetMass(GetParam());
    // A unit vector 30 degrees off vertical times 15, about (-7.5, 12.99, 0).
    const Vec3 launch = Vec3(-0.5f, 0.8660254f, 0.0f) * 15.0f;
    body->AddForce(launch, ForceMode::VelocityChange);
    ExpectNear(body->velocity(), launch, 1e-5f);

    Steps(1);
    ExpectNear(body->velocity(), launch + Vec3(0, -9.81f * 0.02f, 0), 1e-3f);
    // The position advances with the velocity already updated by gravity in that step: x moves by
    // -7.5 × 0.02 = -0.15.
    ExpectNear(prop->transform.Position(), Vec3(0, 0.5f, 0) + body->velocity() * 0.02f, 1e-3f);
    EXPECT_EQ(prop->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    EXPECT_EQ(ErrorLinesWith("static"), 0);
}

// From very light to very heavy: if mass entered the result, 0.05 and 250 could not both give the
// same launch speed.
INSTANTIATE_TEST_SUITE_P(Physics, VelocityChangeByMass, ::testing::Values(0.05f, 1.0f, 250.0f));

struct ForceCase {
    const char* name;
    ForceMode mode;
    float atOnce;        // speed right after pushing (10, 0, 0) on 2 kg
    float afterOneStep;  // speed after the next step
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModes : public PhysicsBodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, PushChangesSpeedByModeAndMass) {
    GameObject* o = Make("Puck", Vec3(0));
    Ball(o, 0.5f);
    // Gravity is off and nothing is near, so the speed along x comes from the push alone.
    Rigidbody* body = Body(o, 2, false);
    body->AddForce(Vec3(10, 0, 0), GetParam().mode);
    EXPECT_NEAR(body->velocity().x, GetParam().atOnce, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, GetParam().afterOneStep, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, GetParam().afterOneStep, 1e-5f) << "a force lasts one step";
}

// For a push of 10 on 2 kg, Force gives 10 / 2 × 0.02 = 0.1 after the step and Acceleration, which
// ignores mass, 0.2. Impulse gives 10 / 2 = 5 at once and VelocityChange the full 10; the step
// then leaves both unchanged.
INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 0, 10.0f / 2 * 0.02f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 0, 10.0f * 0.02f},
                      ForceCase{"Impulse", ForceMode::Impulse, 5, 5},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

// Settings changed on a simulated body apply from the next step on.
TEST_F(PhysicsBodies, SettingsChangedInFlightApplyFromTheNextStep) {
    GameObject* o = Make("Puck", Vec3(0, 50, 0));
    Ball(o, 0.5f);
    Rigidbody* body = Body(o, 1, true);
    Steps(10);
    const float falling = body->velocity().y;
    // Ten steps of 0.02 s are 0.2 s of falling, so about -1.962.
    EXPECT_NEAR(falling, -9.81f * 0.2f, 1e-3f);

    body->SetUseGravity(false);
    Steps(5);
    EXPECT_NEAR(body->velocity().y, falling, 1e-5f) << "no longer speeds up";

    body->SetMass(4.0f);
    // 8 / 4 = 2; with the old mass of 1 the speed would be 8.
    body->AddForce(Vec3(8, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-5f) << "the new mass counts at once when asked";

    body->SetUseGravity(true);
    Steps(1);
    EXPECT_NEAR(body->velocity().y, falling - 9.81f * 0.02f, 1e-4f);
}

TEST_F(PhysicsBodies, BodyAddedToAnObjectStillStaticStaysInertWithAnErrorLine) {
    Ground();
    GameObject* prop = Make("Prop", Vec3(0, 0.5f, 0));
    prop->isStatic = true;
    Box(prop);
    Rigidbody* body = prop->AddComponent<Rigidbody>();
    // The push is dropped as well, not saved up: the velocity is still exactly zero after 20
    // steps.
    body->AddForce(Vec3(0, 10, 0), ForceMode::VelocityChange);
    Steps(20);
    // One line for the whole run, not one for each step.
    EXPECT_EQ(ErrorLinesWith("/Prop: a Rigidbody added to a static object stays inert"), 1);
    ExpectNear(body->velocity(), Vec3(0), 0.0f);
    ExpectNear(prop->transform.Position(), Vec3(0, 0.5f, 0), 0.0f);
}

// A ground set at run time (outside a scene file, which refuses it) larger
// than physics holds, by its size or its object's scale, is held to
// kMaxColliderSpan: a ball and a capsule dropped on it land instead of
// falling through.
struct HugeGround {
    const char* name;
    // The extent physics sees is the product of both, so a case makes one of them huge and leaves
    // the other ordinary.
    Vec3 size, scale;
};
void PrintTo(const HugeGround& g, std::ostream* os) {
    *os << g.name;
}
class HugeGrounds : public PhysicsBodies, public ::testing::WithParamInterface<HugeGround> {};

TEST_P(HugeGrounds, AGroundBeyondTheSpanPhysicsHoldsIsHeldToItAndBodiesLandOnIt) {
    // The height stays 1 in each case, so the top is at y = 0 and the rest heights below hold
    // whatever the width.
    GameObject* ground = Make("Ground", Vec3(0, -0.5f, 0));
    ground->transform.SetLocalScale(GetParam().scale);
    Box(ground, GetParam().size);
    GameObject* ball = Make("Ball", Vec3(3, 5, 7));
    Ball(ball, 0.5f);
    Body(ball);
    GameObject* pill = Make("Pill", Vec3(-3, 5, -7));
    pill->AddComponent<CapsuleCollider>();
    Body(pill);
    // Three seconds; the ball's fall of 4.5 m takes just under one, which leaves time to settle.
    Steps(150);
    ExpectNear(ball->transform.Position(), Vec3(3, 0.5f, 7), 0.01f);
    // No dimensions are set on the capsule, so the rest height of 1.0 comes from its default size.
    ExpectNear(pill->transform.Position(), Vec3(-3, 1.0f, -7), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(PhysicsBodies, HugeGrounds,
                         ::testing::Values(HugeGround{"Size1e30", Vec3(1e30f, 1, 1e30f), Vec3(1)},
                                           HugeGround{"SizeInfinite", Vec3(INFINITY, 1, INFINITY),
                                                      Vec3(1)},
                                           HugeGround{"Scale1e30", Vec3(1), Vec3(1e30f, 1, 1e30f)},
                                           HugeGround{"Size1e7", Vec3(1e7f, 1, 1e7f), Vec3(1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodies, RigidbodyDestroyedAloneLeavesItsColliderAsScenery) {
    Ground();
    GameObject* lower = Make("Lower", Vec3(0, 0.5f, 0));
    BoxCollider* collider = Box(lower);
    Rigidbody* body = Body(lower);
    Steps(10);
    // Destroys the component only, not its object; the step after it runs before the results are
    // read.
    Destroy(body);
    Steps(1);
    EXPECT_EQ(lower->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);

    // Shifted by 0.2 but still above the lower box, it comes to rest at 1 + 0.5 = 1.5.
    GameObject* upper = Make("Upper", Vec3(0.2f, 3, 0));
    Box(upper);
    Body(upper);
    Steps(100);
    EXPECT_NEAR(upper->transform.Position().y, 1.5f, 0.01f)
        << "lands on the lower box, which no longer moves";
    EXPECT_NEAR(lower->transform.Position().y, 0.5f, 0.01f);
}

// ------------------------------------------------------------ transforms both ways

TEST_F(PhysicsBodies, DynamicBodyMovedByGameCodeIsTeleportedAndKeepsItsVelocity) {
    GameObject* box = Make("Crate", Vec3(0, 50, 0));
    Box(box);
    Rigidbody* body = Body(box);
    GameObject* marker = Make("Marker", Vec3(0, 51, 0), &box->transform);
    Steps(10);
    const Vec3 v = body->velocity();
    EXPECT_NEAR(v.y, -9.81f * 0.2f, 1e-3f);

    // Moves the transform between frames, without telling the body; the next step must start from
    // here and not from the old simulated place.
    box->transform.SetPosition(Vec3(5, 10, 0));
    Steps(1);
    // The fall goes on from the new place: v.y goes from -1.962 to about -2.158, so y ends near 10
    // - 0.043 = 9.957.
    const Vec3 expected = Vec3(5, 10, 0) + (v + Vec3(0, -9.81f * 0.02f, 0)) * 0.02f;
    ExpectNear(box->transform.Position(), expected, 1e-4f);
    ExpectNear(body->velocity(), v + Vec3(0, -9.81f * 0.02f, 0), 1e-4f);
    ExpectNear(marker->transform.Position(), expected + Vec3(0, 1, 0),
               1e-4f);  // children ride along
}

// Scenery moved by game code follows at once, and what slept on it wakes.
TEST_F(PhysicsBodies, StaticColliderMovedByGameCodeLetsASleepingBodyFall) {
    GameObject* shelf = Make("Shelf", Vec3(0, 2, 0));
    Box(shelf, Vec3(4, 0.2f, 4));
    // The shelf's top is at 2 + 0.1 = 2.1, so the crate starts in contact at 2.1 + 0.5 = 2.6 and
    // can come to rest quickly.
    GameObject* box = Make("Crate", Vec3(0, 2.6f, 0));
    Box(box);
    Rigidbody* body = Body(box);
    Steps(200);
    // Without a sleeping body the rest of the test would prove nothing about waking, hence the
    // ASSERT.
    ASSERT_TRUE(body->IsSleeping());
    EXPECT_NEAR(box->transform.Position().y, 2.6f, 0.01f);

    // The top is now at 0.1, so the crate should stop at 0.6; the 2 m fall takes about 0.64 s of
    // the 1.2 s given.
    shelf->transform.SetPosition(Vec3(0, 0, 0));
    Steps(60);
    EXPECT_NEAR(box->transform.Position().y, 0.6f, 0.01f) << "fell onto the shelf where it is now";
}

// A ragdoll's bones hang kinematic on the moving person, then go limp where
// they are.
TEST_F(PhysicsBodies, KinematicBonesFollowTheirTransformsThenFallWhenLetGo) {
    Ground();
    GameObject* person = Make("Person", Vec3(0, 2, 0));
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 2; ++i) {
        GameObject* bone =
            Make("Bone" + std::to_string(i), Vec3(i * 2.0f, 2, 0), &person->transform);
        Collider* c = Box(bone, Vec3(0.5f));
        // The colliders stay off while the bones are carried, and come on together with the
        // release.
        c->SetEnabled(false);
        Rigidbody* b = Body(bone);
        b->SetKinematic(true);
        bodies.push_back(b);
        colliders.push_back(c);
    }
    Steps(10);
    person->transform.SetPosition(Vec3(3, 2, 0));  // carried away
    Steps(10);
    ExpectNear(bodies[0]->transform().Position(), Vec3(3, 2, 0), 1e-5f);
    // Being carried by the parent gives a kinematic body no velocity, so the bones start from rest
    // when let go.
    ExpectNear(bodies[0]->velocity(), Vec3(0), 0.0f);

    // Both loops finish before the next step, so the bones are dynamic and solid from the same
    // step on.
    for (Rigidbody* b : bodies) b->SetKinematic(false);
    for (Collider* c : colliders) c->SetEnabled(true);
    Steps(1);
    EXPECT_NEAR(bodies[1]->velocity().y, -9.81f * 0.02f, 1e-4f);
    Steps(100);
    // Half of the 0.5 box is 0.25, the rest height; x = 3 and x = 5 show that they fell where the
    // person had carried them.
    ExpectNear(bodies[0]->transform().Position(), Vec3(3, 0.25f, 0), 0.01f);
    ExpectNear(bodies[1]->transform().Position(), Vec3(5, 0.25f, 0), 0.01f);
}

// ------------------------------------------------------------ explosions

// What a blast component does: bodies on the overlapping colliders' own
// objects, the player's creature left out, as an instant impulse.
void Blast(const Vec3& centre, float radius, float power, float upforce) {
    // The push is given per collider found, so an object with two overlapping colliders would get
    // it twice; the objects used here carry one each.
    for (Collider* c : Physics::OverlapSphere(centre, radius)) {
        GameObject& o = c->gameObject();
        if (o.CompareTag("Player")) continue;
        // Colliders without a body of their own, such as the ground, are passed over.
        if (auto* body = o.GetComponent<Rigidbody>())
            body->AddExplosionForce(power, centre, radius, upforce, ForceMode::Impulse);
    }
}

TEST_F(PhysicsBodies, ExplosionPushesByDistanceAndMassAndSkipsWhatTheCallerLeavesOut) {
    // Gravity is off, so the velocities read below come from the blast alone.
    auto sphere = [&](const char* name, Vec3 at, float mass) {
        GameObject* o = Make(name, at);
        Ball(o, 0.5f);
        return Body(o, mass, false);
    };
    Rigidbody* light = sphere("Light", Vec3(3, 0, 0), 1);
    Rigidbody* heavy = sphere("Heavy", Vec3(-3, 0, 0), 4);
    Rigidbody* far = sphere("Far", Vec3(30, 0, 0), 1);
    Rigidbody* player = sphere("Dino", Vec3(0, 0, 3), 1);
    player->gameObject().tag = "Player";
    Steps(1);

    Blast(Vec3(0), 10, 20, 2);
    // Nearest points 2.5 m away: 20 × (1 − 2.5 / 10) = 15, from (0, −2, 0) to the centre.
    ExpectNear(light->velocity(), glm::normalize(Vec3(3, 2, 0)) * 15.0f, 1e-4f);
    // The same impulse of 15, mirrored, on 4 kg: a speed of 3.75.
    ExpectNear(heavy->velocity(), glm::normalize(Vec3(-3, 2, 0)) * (15.0f / 4.0f), 1e-4f);
    ExpectNear(far->velocity(), Vec3(0), 0.0f);
    // At 3 m the player is well within the radius; only the tag in Blast keeps it still.
    ExpectNear(player->velocity(), Vec3(0), 0.0f);

    // Called directly, past the overlap query that had already left this body out, so the radius
    // test inside AddExplosionForce is what counts.
    far->AddExplosionForce(20, Vec3(0), 10, 2, ForceMode::Impulse);
    ExpectNear(far->velocity(), Vec3(0), 0.0f);  // beyond the radius

    const Vec3 lightFrom = light->transform().Position(), heavyFrom = heavy->transform().Position();
    Steps(10);
    // With no gravity the paths grow with speed, and 15 to 3.75 is 4 to 1.
    EXPECT_NEAR(glm::length(light->transform().Position() - lightFrom),
                4.0f * glm::length(heavy->transform().Position() - heavyFrom), 1e-3f);
}

// ------------------------------------------------------------ sphere overlap

struct OverlapCase {
    const char* name;
    // Takes the fixture as an argument because the table is built before a fixture exists.
    std::function<void(PhysicsBodies&, GameObject*)> build;  // puts one collider on the object
    bool inside;  // touches the unit sphere at the origin
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class OverlapByShape : public PhysicsBodies, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapByShape, SphereOverlapTestsTheScaledRotatedShape) {
    GameObject* o = Make("Thing", Vec3(0));
    GetParam().build(*this, o);
    // No step has run, so the query must see transforms and colliders as they were just set.
    const auto found = Physics::OverlapSphere(Vec3(0), 1.0f);
    EXPECT_EQ(found.size(), GetParam().inside ? 1u : 0u);
}

// The cases sit close to the sphere's surface at distance 1, mostly within 0.3 of it, so that
// ignoring scale, rotation or centre changes the answer.
const OverlapCase kOverlapCases[] = {
    {"BoxFaceWithin",
     [](PhysicsBodies& t, GameObject* o) {
         // The near face is at 1.4 - 0.5 = 0.9, just inside.
         o->transform.SetPosition(Vec3(1.4f, 0, 0));
         t.Box(o);
     },
     true},
    {"BoxFaceBeyond",
     [](PhysicsBodies& t, GameObject* o) {
         // The near face is at 1.6 - 0.5 = 1.1, just outside.
         o->transform.SetPosition(Vec3(1.6f, 0, 0));
         t.Box(o);
     },
     false},
    {"BoxTurnedCornerWithin",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetPosition(Vec3(1.6f, 0, 0));
         o->transform.SetEulerAngles(Vec3(0, 45, 0));  // a corner points at the sphere: 1.6 − 0.707
         t.Box(o);
     },
     true},
    {"BoxSquashedByScaleBeyond",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetPosition(Vec3(1.2f, 0, 0));
         // Half the width shrinks to 0.1 and the face lies at 1.1; unscaled it would be at 0.7 and
         // count as inside.
         o->transform.SetLocalScale(Vec3(0.2f, 1, 1));
         t.Box(o);
     },
     false},
    {"BoxCenterOffsetWithin",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetPosition(Vec3(3, 0, 0));
         // The centre moves to 3 - 1.8 = 1.2 and the near face to 0.7; without the offset it would
         // be at 2.5.
         t.Box(o)->SetCenter(Vec3(-1.8f, 0, 0));
     },
     true},
    {"SphereGrownByParentScaleWithin",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetLocalScale(Vec3(2));
         // The child stands at world x = 1.9, and the parent's scale makes its radius 1, so the
         // surface is at 0.9 instead of 1.4.
         GameObject* child = t.Make("Child", Vec3(1.9f, 0, 0), &o->transform);
         t.Ball(child, 0.5f);
     },
     true},
    {"SphereBeyond",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetPosition(Vec3(1.6f, 0, 0));
         t.Ball(o, 0.5f);
     },
     false},
    {"CapsuleAlongXReachingIn",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetPosition(Vec3(2.5f, 0, 0));
         auto* c = o->AddComponent<CapsuleCollider>();
         c->SetRadius(0.25f);
         c->SetHeight(4.0f);
         c->SetDirection(0);  // cap centre at x = 0.75, surface at 0.5
     },
     true},
    {"CapsuleTurnedAway",
     [](PhysicsBodies& t, GameObject* o) {
         o->transform.SetPosition(Vec3(2.5f, 0, 0));
         // The side now faces the sphere at 2.5 - 0.25 = 2.25.
         o->transform.SetEulerAngles(Vec3(0, 90, 0));  // its x axis now runs along world z
         auto* c = o->AddComponent<CapsuleCollider>();
         c->SetRadius(0.25f);
         c->SetHeight(4.0f);
         c->SetDirection(0);
     },
     false},
    {"TriggerInside",
     [](PhysicsBodies& t, GameObject* o) {
         // Triggers are found as well, and a shape whose surface is 2.5 away counts because it
         // encloses the sphere.
         t.Box(o, Vec3(5))->SetTrigger(true);  // the sphere lies inside it
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Physics, OverlapByShape, ::testing::ValuesIn(kOverlapCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsBodies, SphereOverlapSkipsDisabledCollidersAndInactiveObjects) {
    // All four objects lie within the sphere, so only the disabled collider and the inactive
    // object can account for what is left out.
    GameObject* a = Make("A", Vec3(0.5f, 0, 0));
    Box(a);
    GameObject* off = Make("Off", Vec3(0, 0.5f, 0));
    Box(off)->SetEnabled(false);
    GameObject* asleep = Make("Asleep", Vec3(0, 0, 0.5f));
    Box(asleep);
    asleep->SetActive(false);
    GameObject* b = Make("B", Vec3(-0.5f, 0, 0));
    Ball(b, 0.2f);
    Body(b);

    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere(Vec3(0), 1.0f)) names.push_back(c->gameObject().name);
    // Comparing vectors checks the order too: A was created before B.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

// ------------------------------------------------------------ determinism

// Final poses of a pile of boxes and balls dropped onto the ground, blown
// apart halfway.
std::vector<float> RunPile() {
    World world;
    GameObject* ground = world.CreateObject("Ground");
    ground->transform.SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(40, 1, 40));
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 30; ++i) {
        GameObject* o = world.CreateObject("Piece" + std::to_string(i));
        // Three columns in x, two rows in z and 0.7 more height per piece; piece 4, for example,
        // starts at (0, 3.4, 0.8).
        o->transform.SetPosition(
            Vec3((i % 3) * 0.9f - 0.9f, 0.6f + i * 0.7f, ((i / 3) % 2) * 0.8f));
        o->transform.SetEulerAngles(Vec3(i * 17.0f, i * 31.0f, i * 7.0f));
        if (i % 4 == 0) {
            o->AddComponent<SphereCollider>()->SetRadius(0.4f);
        } else {
            o->AddComponent<BoxCollider>()->SetSize(Vec3(0.8f, 0.5f, 0.6f));
        }
        // Masses run from 1 to 5, so the blast throws the pieces at different speeds.
        o->AddComponent<Rigidbody>()->SetMass(1.0f + (i % 5));
        pieces.push_back(o);
    }
    for (int step = 0; step < 200; ++step) {
        // Two seconds in, when pieces have had time to land and touch each other.
        if (step == 100) Blast(Vec3(0.2f, 0, 0.1f), 6, 15, 1);
        world.Frame(0.02);
    }
    std::vector<float> out;
    for (GameObject* o : pieces) {
        const Vec3 p = o->transform.Position();
        const Quat q = o->transform.Rotation();
        // Seven floats per piece with y second; the height check in the test below steps through
        // the array by this layout.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsDeterminism, TheSameRunTwiceEndsInTheSamePoses) {
    const std::vector<float> first = RunPile();
    const std::vector<float> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, with no tolerance: a difference in the last digit of one float fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The pile did come down: nearly every piece lies low (the blast may
    // still have one or two in the air, or off the ground's edge).
    int low = 0;
    // Starts at the first piece's y and moves on by seven, counting heights between -0.1 and 1.
    for (std::size_t i = 1; i < first.size(); i += 7) low += first[i] > -0.1f && first[i] < 1.0f;
    // 25 of the 30 pieces; this also keeps two equal runs in which nothing fell from passing.
    EXPECT_GE(low, 25);
}

}  // namespace

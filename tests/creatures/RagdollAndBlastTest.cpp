// A person's ragdoll going limp, and blasts throwing bodies around them.
#include <gtest/gtest.h>

#include "creatures/ActiveRagdoll.h"
#include "creatures/ExploreBody.h"
#include "creatures/ExploreBody2.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

// Builds a limb as it is before death: a kinematic body that physics does not move, and a collider
// that is switched off. The position is relative to the parent bone.
GameObject* bone(World& w, Transform* parent, const char* name, Vec3 at) {
    GameObject* b = w.CreateObject(name, parent);
    b->transform.SetLocalPosition(at);
    auto* body = b->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    b->AddComponent<BoxCollider>()->SetEnabled(false);
    return b;
}

}  // namespace

TEST(ActiveRagdoll, GoesLimpOnceAndLeavesInactiveLimbsAlone) {
    World w;
    GameObject* person = w.CreateObject("Person");
    GameObject* root = w.CreateObject("Bones", &person->transform);
    GameObject* hips = bone(w, &root->transform, "Hips", Vec3(0, 1, 0));
    GameObject* arm = bone(w, &hips->transform, "Arm", Vec3(0.3f, 0.4f, 0));
    GameObject* leg = bone(w, &hips->transform, "Leg", Vec3(0, -0.5f, 0));
    leg->SetActive(false);
    GameObject* sound = w.CreateObject("DeathSound", &person->transform);
    sound->SetActive(false);
    auto* ragdoll = person->AddComponent<ActiveRagdoll>();
    // Disabled before the first frame, so the ragdoll has not acted yet and its fields can be set
    // first.
    ragdoll->SetEnabled(false);
    ragdoll->playerRoot = root;
    ragdoll->DeathSound = sound;
    w.Frame(0.02);
    EXPECT_TRUE(hips->GetComponent<Rigidbody>()->isKinematic());

    ragdoll->SetEnabled(true);
    w.Frame(0.02);
    // Arm hangs below Hips, not directly below the root, so the change has to reach the whole tree
    // of bones.
    for (GameObject* limb : {hips, arm}) {
        EXPECT_FALSE(limb->GetComponent<Rigidbody>()->isKinematic()) << limb->name;
        EXPECT_TRUE(limb->GetComponent<BoxCollider>()->enabled()) << limb->name;
    }
    EXPECT_TRUE(leg->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(leg->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(sound->activeSelf());

    // Switching it off and on again does nothing new.
    hips->GetComponent<Rigidbody>()->SetKinematic(true);
    // Hips was just made kinematic by hand; a second pass of the ragdoll would undo that and fail
    // the check below.
    ragdoll->SetEnabled(false);
    ragdoll->SetEnabled(true);
    w.Frame(0.02);
    EXPECT_TRUE(hips->GetComponent<Rigidbody>()->isKinematic());
}

// playerRoot stays unset here. The error is logged, yet the sound object is still activated. The
// log is cleared first so that the last line belongs to this test.
TEST(ActiveRagdoll, AMissingRootLogsAndStillPlaysTheSound) {
    World w;
    log::Clear();
    GameObject* person = w.CreateObject("Person");
    GameObject* sound = w.CreateObject("DeathSound");
    sound->SetActive(false);
    auto* ragdoll = person->AddComponent<ActiveRagdoll>();
    ragdoll->DeathSound = sound;
    w.Frame(0.02);
    EXPECT_TRUE(sound->activeSelf());
    ASSERT_FALSE(log::Lines().empty());
    EXPECT_EQ(log::Lines().back().level, log::Level::Error);
}

namespace {

// Gravity is off, so any speed the box gains comes from the blast and an untouched box stays at
// exactly zero.
Rigidbody* looseBox(World& w, const char* name, Vec3 at, float mass, const char* tag = "Untagged") {
    GameObject* o = w.CreateObject(name);
    o->tag = tag;
    o->transform.SetPosition(at);
    o->AddComponent<BoxCollider>();
    auto* b = o->AddComponent<Rigidbody>();
    b->SetMass(mass);
    b->SetUseGravity(false);
    return b;
}

// The new object gets no position, so it keeps the default one at the origin.
template <class Blast>
void blastAtOrigin(World& w) {
    GameObject* o = w.CreateObject("Blast");
    o->AddComponent<Blast>();
}

}  // namespace

// The typed suite runs its test once for each blast component, so both must meet the same
// expectations with their default settings.
template <class Blast>
class BlastTest : public ::testing::Test {};
using BlastKinds = ::testing::Types<ExploreBody, ExploreBody2>;
TYPED_TEST_SUITE(BlastTest, BlastKinds);

TYPED_TEST(BlastTest, ThrowsLighterBodiesFurtherAndSparesThePlayerAndTheFar) {
    World w;
    // Light and Heavy stand at the same distance of 5 on opposite sides, so only their mass
    // differs. Dino is closer, at 3, so it is its tag that spares it, while Far is left out by
    // distance.
    Rigidbody* light = looseBox(w, "Light", Vec3(5, 0, 0), 1);
    Rigidbody* heavy = looseBox(w, "Heavy", Vec3(-5, 0, 0), 10);
    Rigidbody* far = looseBox(w, "Far", Vec3(0, 0, 25), 1);
    Rigidbody* player = looseBox(w, "Dino", Vec3(0, 0, 3), 1, "Player");
    blastAtOrigin<TypeParam>(w);
    w.Frame(0.02);  // start: the blast is 0.01 s away
    EXPECT_EQ(glm::length(light->velocity()), 0.0f);
    w.Frame(0.02);
    w.Frame(0.02);
    float vl = glm::length(light->velocity()), vh = glm::length(heavy->velocity());
    EXPECT_GT(vl, 0.0f);
    EXPECT_GT(vh, 0.0f);
    // An equal push gives speeds in inverse proportion to mass, 10 to 1 here; the check accepts
    // 9.5 to 10.5.
    EXPECT_NEAR(vl / vh, 10.0f, 0.5f);
    EXPECT_GT(light->velocity().x, 0.0f);  // away from the centre
    EXPECT_GT(light->velocity().y, 0.0f);  // and lifted
    EXPECT_EQ(glm::length(far->velocity()), 0.0f);
    EXPECT_EQ(glm::length(player->velocity()), 0.0f);
}

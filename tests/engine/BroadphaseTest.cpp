// The broadphase under the physics world, against Bullet's own: a proxy's
// pairs removed in Bullet's order through its partners, objects that go
// into the trees together (few in Bullet's exact order, many as one subtree)
// pairing as Bullet pairs them, and the bounds a placed body gets, bit for
// bit its shape's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/BulletGlue.h"
#include "engine/physics/BulletPatches.h"
#include "engine/physics/PairCache.h"

namespace {

using engine::PairCache;
using engine::bullet_patches::Broadphase;

struct Lcg {
    std::uint32_t s = 2024;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

using Pairs = std::vector<std::pair<int, int>>;

// The pair array as unique ids, in its order.
Pairs InOrder(btOverlappingPairCache& cache) {
    Pairs out;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
    return out;
}

Pairs Sorted(Pairs p) {
    std::sort(p.begin(), p.end());
    return p;
}

TEST(PairCacheTest, RemovesAProxysPairsInTheOrderOfBulletsWalk) {
    constexpr int kProxies = 80;
    std::vector<btBroadphaseProxy> proxies(kProxies);
    for (int i = 0; i < kProxies; ++i) {
        proxies[i].m_uniqueId = i + 1;
        proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
    }
    btHashedOverlappingPairCache bullet;
    PairCache ours;
    Lcg rng;
    // Some proxies with many partners, the last pairs of the array among them.
    for (int k = 0; k < 900; ++k) {
        const int a = static_cast<int>(rng.next() * (k % 3 == 0 ? 8 : kProxies));
        const int b = static_cast<int>(rng.next() * kProxies);
        if (a == b) continue;
        bullet.addOverlappingPair(&proxies[a], &proxies[b]);
        ours.addOverlappingPair(&proxies[a], &proxies[b]);
    }
    ASSERT_EQ(InOrder(ours), InOrder(bullet));
    for (int i : {3, 0, 41, 7, 79, 1, 5, 60}) {
        bullet.removeOverlappingPairsContainingProxy(&proxies[i], nullptr);
        ours.removeOverlappingPairsContainingProxy(&proxies[i], nullptr);
        ASSERT_EQ(InOrder(ours), InOrder(bullet)) << "after proxy " << i;
        EXPECT_TRUE(ours.PartnersOf(proxies[i]).empty());
    }
    // What is left is still known by partner, both ways.
    for (const auto& [a, b] : InOrder(ours)) {
        const auto& pa = ours.PartnersOf(proxies[a - 1]);
        EXPECT_NE(std::find(pa.begin(), pa.end(), &proxies[b - 1]), pa.end());
        const auto& pb = ours.PartnersOf(proxies[b - 1]);
        EXPECT_NE(std::find(pb.begin(), pb.end(), &proxies[a - 1]), pb.end());
    }
}

// The same operations on Bullet's tree broadphase and on ours.
class BroadphaseTest : public ::testing::Test {
public:
    BroadphaseTest() : ours(&ourPairs) {}
    // The broadphases leave freeing their proxies to whoever made them.
    ~BroadphaseTest() override {
        while (!made.empty()) Destroy(made.size() - 1);
    }

    void Create(const btVector3& lo, const btVector3& hi) {
        stock.push_back(bullet.createProxy(lo, hi, 0, nullptr, 1, -1, nullptr));
        made.push_back(ours.createProxy(lo, hi, 0, nullptr, 1, -1, nullptr));
    }
    void Move(std::size_t i, const btVector3& lo, const btVector3& hi) {
        bullet.setAabb(stock[i], lo, hi, nullptr);
        ours.setAabb(made[i], lo, hi, nullptr);
    }
    void Destroy(std::size_t i) {
        bullet.destroyProxy(stock[i], nullptr);
        ours.destroyProxy(made[i], nullptr);
        stock.erase(stock.begin() + static_cast<long>(i));
        made.erase(made.begin() + static_cast<long>(i));
    }
    void Step() {
        bullet.calculateOverlappingPairs(nullptr);
        ours.BeforeStep();
        ours.calculateOverlappingPairs(nullptr);
    }
    // Every two proxies whose bounds overlap are a pair in ours.
    void ExpectEveryOverlapPaired() {
        const Pairs have = Sorted(InOrder(ourPairs));
        int overlaps = 0;
        for (std::size_t i = 0; i < made.size(); ++i) {
            for (std::size_t j = i + 1; j < made.size(); ++j) {
                const btBroadphaseProxy& a = *made[i];
                const btBroadphaseProxy& b = *made[j];
                if (!TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) continue;
                ++overlaps;
                const std::pair<int, int> key(std::min(a.m_uniqueId, b.m_uniqueId),
                                              std::max(a.m_uniqueId, b.m_uniqueId));
                ASSERT_TRUE(std::binary_search(have.begin(), have.end(), key))
                    << key.first << " and " << key.second << " overlap and are not paired";
            }
        }
        EXPECT_GT(overlaps, 0);
    }

    btDbvtBroadphase bullet;
    PairCache ourPairs;
    Broadphase ours;
    std::vector<btBroadphaseProxy*> stock, made;
};

btVector3 Near(Lcg& rng, float spread) {
    return btVector3(rng.next() * spread, rng.next() * 2.0f, rng.next() * spread);
}

TEST_F(BroadphaseTest, FewObjectsGoInAsBulletPutsThem) {
    Lcg rng;
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 12; ++k) {
            const btVector3 p = Near(rng, 10.0f);
            Create(p, p + btVector3(1, 1, 1));
        }
        Move(static_cast<std::size_t>(round * 5), btVector3(2, 0, 2), btVector3(3, 1, 3));
        if (round == 3) Destroy(made.size() - 1);  // still waiting when it goes
        Step();
        ASSERT_EQ(InOrder(ourPairs), InOrder(*bullet.getOverlappingPairCache())) << "round " << round;
    }
}

TEST_F(BroadphaseTest, ManyObjectsGoInTogetherAndPairAsBulletsDo) {
    Lcg rng;
    // A grid laid out row by row, as scenes are (Bullet's own tree grows a
    // chain from it), with a few objects spread over it.
    for (int r = 0; r < 70; ++r) {
        for (int c = 0; c < 70; ++c) {
            const btVector3 p(c * 1.5f, 0, r * 1.5f);
            Create(p, p + btVector3(1.2f, 1, 1.2f));
        }
    }
    for (int k = 0; k < 100; ++k) {
        const btVector3 p = Near(rng, 100.0f);
        Create(p, p + btVector3(3, 3, 3));
    }
    Destroy(17);
    Step();
    EXPECT_EQ(Sorted(InOrder(ourPairs)), Sorted(InOrder(*bullet.getOverlappingPairCache())));
    ExpectEveryOverlapPaired();
    // Two steps without moves send everything to the resting tree; then some
    // move and some more come.
    Step();
    Step();
    for (std::size_t i = 0; i < made.size(); i += 37) {
        const btVector3 p = Near(rng, 100.0f);
        Move(i, p, p + btVector3(2, 2, 2));
    }
    for (int k = 0; k < 20; ++k) {
        const btVector3 p = Near(rng, 100.0f);
        Create(p, p + btVector3(1, 1, 1));
    }
    Step();
    ExpectEveryOverlapPaired();
    for (int k = 0; k < 3; ++k) Destroy(made.size() / 2);
    Step();
    ExpectEveryOverlapPaired();
}

// Piles of boxes falling onto a floor, beside a wall of resting scenery, in
// our dynamics world and in Bullet's own, over the same broadphase: the
// islands (named by their root body) and every pose come out the same.
TEST(IslandsTest, ComeOutAsBulletsOwn) {
    struct Sim {
        PairCache pairs;
        Broadphase broadphase{&pairs};
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher{&config};
        btSequentialImpulseConstraintSolver solver;
        std::unique_ptr<btDiscreteDynamicsWorld> world;
        btBoxShape floorShape{btVector3(40, 0.5f, 40)};
        btBoxShape boxShape{btVector3(0.4f, 0.4f, 0.4f)};
        std::vector<std::unique_ptr<btCollisionObject>> statics;
        std::vector<std::unique_ptr<btRigidBody>> boxes;

        explicit Sim(bool ours) {
            world = ours ? engine::bullet_patches::MakeDynamicsWorld(&dispatcher, &broadphase, &solver, &config)
                         : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
            world->setForceUpdateAllAabbs(false);
            auto addStatic = [&](const btVector3& at, btCollisionShape* shape) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(shape);
                o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
                o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                world->addCollisionObject(o.get());
                o->forceActivationState(ISLAND_SLEEPING);
                statics.push_back(std::move(o));
            };
            addStatic(btVector3(0, -0.5f, 0), &floorShape);
            for (int k = 0; k < 30; ++k) addStatic(btVector3(-20.0f + k * 0.8f, 0.4f, 12), &boxShape);
            Lcg rng;
            btVector3 inertia;
            boxShape.calculateLocalInertia(1.0f, inertia);
            for (int i = 0; i < 120; ++i) {
                const int pile = i % 6, level = i / 6;
                const btVector3 at(pile * 3.0f - 8.0f + rng.next() * 0.2f, 0.5f + level * 0.85f, rng.next() * 0.2f);
                btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
                auto b = std::make_unique<btRigidBody>(info);
                b->setWorldTransform(btTransform(btQuaternion(rng.next(), rng.next(), rng.next()), at));
                world->addRigidBody(b.get());
                boxes.push_back(std::move(b));
            }
        }
        ~Sim() {
            for (auto& b : boxes) world->removeRigidBody(b.get());
            for (auto& o : statics) world->removeCollisionObject(o.get());
        }
    };
    Sim ours(true), bullet(false);
    for (int step = 0; step < 240; ++step) {
        ours.world->stepSimulation(0.02f, 0, 0.02f);
        bullet.world->stepSimulation(0.02f, 0, 0.02f);
        for (std::size_t i = 0; i < ours.boxes.size(); ++i) {
            const btRigidBody& a = *ours.boxes[i];
            const btRigidBody& b = *bullet.boxes[i];
            ASSERT_EQ(a.getIslandTag(), b.getIslandTag()) << "box " << i << " at step " << step;
            ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "box " << i << " at step " << step;
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_EQ(a.getWorldTransform().getOrigin()[axis], b.getWorldTransform().getOrigin()[axis])
                    << "box " << i << " at step " << step;
        }
    }
}

// Bounds worked out from what was read of the shape once are the shape's
// own, to the bit, at any pose: they decide which pairs the tree finds.
TEST(ShapeBoundsTest, AreTheShapesOwnAtAnyPose) {
    using namespace engine::physics_glue;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    shapes.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.2f));
    shapes.push_back(std::make_unique<btCapsuleShapeX>(0.25f, 2.0f));
    shapes.push_back(std::make_unique<btCapsuleShapeZ>(1.5f, 0.01f));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 2.0f, 0.125f)));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(40.0f, 0.01f, 3.0f)));
    shapes.push_back(std::make_unique<btSphereShape>(0.5f));
    shapes.push_back(std::make_unique<btSphereShape>(7.25f));
    Lcg rng;
    for (const auto& shape : shapes) {
        ShapeBounds half;
        const BoundsKind kind = BoundsOf(*shape, half);
        ASSERT_NE(kind, BoundsKind::AskShape) << shape->getName();
        for (int k = 0; k < 200; ++k) {
            const btQuaternion turn(btVector3(rng.next() - 0.5f, rng.next() - 0.5f, rng.next() - 0.5f).normalized(),
                                    rng.next() * 6.3f);
            const btVector3 at((rng.next() - 0.5f) * 2000.0f, (rng.next() - 0.5f) * 50.0f, rng.next() * 0.001f);
            const btTransform pose(k % 4 == 0 ? btQuaternion::getIdentity() : turn, at);
            btVector3 lo, hi, wantLo, wantHi;
            ASSERT_TRUE(BoundsAt(kind, half, pose, lo, hi));
            shape->getAabb(pose, wantLo, wantHi);
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_EQ(lo[axis], wantLo[axis]) << shape->getName() << " pose " << k;
                ASSERT_EQ(hi[axis], wantHi[axis]) << shape->getName() << " pose " << k;
            }
        }
    }
    // A compound is asked each time.
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), shapes[0].get());
    ShapeBounds half;
    EXPECT_EQ(BoundsOf(compound, half), BoundsKind::AskShape);
}

}  // namespace

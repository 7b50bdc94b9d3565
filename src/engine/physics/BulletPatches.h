#pragma once
// Our changes to Bullet's insides, all in one place (engine internal).
//
// Bullet's public extension points (the near callback, the pair filter) are
// used where they are made; what is here reaches past them: it replaces the
// dynamics world's island manager, overrides its per-step bounds pass and
// kinematic state, and reads and rebalances the broadphase's tree of resting
// objects. Each relies on how Bullet lays out those classes, so the file
// refuses to build against a version it was not checked with.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#if BT_BULLET_VERSION != 324
#error "BulletPatches was written against Bullet 3.24 (BT_BULLET_VERSION 324). Check Moving, Islands, Simulation and Broadphase in BulletPatches.cpp against this version's btSimulationIslandManager, btDiscreteDynamicsWorld and btDbvtBroadphase (m_sets, m_fupdates, m_stageRoots, createProxy and collide), then widen this check."
#endif

namespace engine::bullet_patches {

// The dynamics world with our island manager and bounds pass: the per-step
// passes over the world's objects walk only its dynamic bodies (static and
// kinematic objects get their bounds where the engine places them), and
// kinematic bodies carry no velocity estimate.
std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                           btConstraintSolver* solver, btCollisionConfiguration* config);

// The tree broadphase, with many objects put into its trees at once as a
// balanced subtree. Its trees are not rebalanced as they grow, so objects
// added or coming to rest one after another in their scene order (a grid of
// waypoints, a crowd laid out row by row) grow a chain that each insertion
// walks to its end: quadratic for a large scene.
// - New objects wait outside the trees until anything asks the trees
//   (bounds set, objects removed, queries, the step); one removed while it
//   waits never goes in. Then a few go in one by one, each finding its
//   pairs as it goes in, exactly as Bullet puts them in when they are made;
//   many go in as one balanced subtree, and then find their pairs object by
//   object in the order they were made, each with those made before it: the
//   pairs Bullet would have found.
// - Before a step, a long list of objects due to move to the tree of
//   resting objects is moved there as one subtree (Bullet moves them one by
//   one during the step).
class Broadphase final : public btDbvtBroadphase {
public:
    explicit Broadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}

    void BeforeStep();
    // New bounds of an object in the tree of moving objects that stay inside
    // its leaf there: what setAabb does for them (the proxy takes the bounds
    // and counts as moved this step), without its calls. False, and nothing
    // done, when they leave the leaf or the object is elsewhere: setAabb then.
    bool MoveWithinLeaf(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax) {
        auto* p = static_cast<btDbvtProxy*>(proxy);
        if (!p->leaf || p->stage == STAGECOUNT) return false;
        if (!p->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) return false;
        ++m_updates_call;
        relink(p, m_stageCurrent);
        p->m_aabbMin = aabbMin;
        p->m_aabbMax = aabbMax;
        return true;
    }

    // The proxy's leaf in a tree (null while it waits to go in), for asking ahead.
    static const void* LeafOf(const btBroadphaseProxy& proxy) {
        return static_cast<const btDbvtProxy&>(proxy).leaf;
    }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

private:
    // Below this many, objects go in one by one as Bullet puts them.
    static constexpr std::size_t kShuffleMin = 4096;
    void settle();
    // Moves P to the stage list STAGE, at its front.
    void relink(btDbvtProxy* p, int stage) {
        btDbvtProxy*& from = m_stageRoots[p->stage];
        if (p->links[0]) {
            p->links[0]->links[1] = p->links[1];
        } else {
            from = p->links[1];
        }
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
        btDbvtProxy*& to = m_stageRoots[stage];
        p->links[0] = nullptr;
        p->links[1] = to;
        if (to) to->links[0] = p;
        to = p;
        p->stage = stage;
    }

    std::vector<btDbvtProxy*> pending_;   // made and not yet in a tree, in order
    std::vector<btDbvtProxy*> resting_;   // scratch
    std::vector<btDbvtNode*> leaves_;     // scratch
};

// Bullet re-sorts a share of its tree of resting objects each step after
// objects come to rest; we rebuild the tree balanced ourselves instead.
inline void StopRestingTreeResort(btDbvtBroadphase& b) { b.m_fupdates = 0; }
// Leaves in the tree of resting objects.
inline int RestingLeaves(const btDbvtBroadphase& b) { return b.m_sets[1].m_leaves; }
// Rebuilds the tree of resting objects balanced, top down, pairing up groups
// of at most GROUP leaves bottom up.
inline void RebalanceRestingTree(btDbvtBroadphase& b, int group) { b.m_sets[1].optimizeTopDown(group); }

}  // namespace engine::bullet_patches

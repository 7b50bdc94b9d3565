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

#if BT_BULLET_VERSION != 324
#error "BulletPatches was written against Bullet 3.24 (BT_BULLET_VERSION 324). Check Moving, Islands and Simulation in BulletPatches.cpp against this version's btSimulationIslandManager, btDiscreteDynamicsWorld and btDbvtBroadphase (m_sets, m_fupdates), then widen this check."
#endif

namespace engine::bullet_patches {

// The dynamics world with our island manager and bounds pass: the per-step
// passes over the world's objects walk only its dynamic bodies (static and
// kinematic objects get their bounds where the engine places them), and
// kinematic bodies carry no velocity estimate.
std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                           btConstraintSolver* solver, btCollisionConfiguration* config);

// Bullet re-sorts a share of its tree of resting objects each step after
// objects come to rest; we rebuild the tree balanced ourselves instead.
inline void StopRestingTreeResort(btDbvtBroadphase& b) { b.m_fupdates = 0; }
// Leaves in the tree of resting objects.
inline int RestingLeaves(const btDbvtBroadphase& b) { return b.m_sets[1].m_leaves; }
// Rebuilds the tree of resting objects balanced, top down, pairing up groups
// of at most GROUP leaves bottom up.
inline void RebalanceRestingTree(btDbvtBroadphase& b, int group) { b.m_sets[1].optimizeTopDown(group); }

}  // namespace engine::bullet_patches

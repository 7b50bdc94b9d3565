// Our changes to Bullet's insides (see BulletPatches.h).
#include "BulletPatches.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>
#include <vector>

namespace engine::bullet_patches {

namespace {

// Static objects stay asleep and never change (we update their bounds when
// they move, see placeStatic), and kinematic ones (bodies and the triggers
// riding on bodies) move only when we place them, which updates their bounds
// there and then (see syncBodies). So the per-step passes over the world's
// objects (bounds, simulation islands) walk only the dynamic bodies, in the
// world's own order. A step after objects came or went makes Bullet's own
// full island pass once.
struct Moving {
    std::vector<btCollisionObject*> objects;  // the dynamic ones, in world order
    bool stale = true;
    bool islandsStale = true;

    void changed() { stale = islandsStale = true; }
    void refresh(const btCollisionObjectArray& all) {
        if (!stale) return;
        objects.clear();
        for (int i = 0; i < all.size(); ++i) {
            if (!all[i]->isStaticOrKinematicObject()) objects.push_back(all[i]);
        }
        stale = false;
    }
};

// Bullet's island passes (the variant for STATIC_SIMULATION_ISLAND_OPTIMIZATION)
// restricted to the dynamic bodies; static and kinematic objects keep what
// the last full pass gave them (no island), which never changes for them.
class Islands final : public btSimulationIslandManager {
public:
    explicit Islands(Moving& moving) : moving_(moving) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        if (moving_.islandsStale) {
            btSimulationIslandManager::updateActivationState(world, dispatcher);
            return;
        }
        moving_.refresh(world->getCollisionObjectArray());
        int index = 0;
        for (btCollisionObject* o : moving_.objects) {
            o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1.));
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld* world) override {
        if (moving_.islandsStale) {
            btSimulationIslandManager::storeIslandActivationState(world);
            moving_.islandsStale = false;
            return;
        }
        int index = 0;
        for (btCollisionObject* o : moving_.objects) {
            o->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        }
    }

private:
    Moving& moving_;
};

// Our kinematic bodies never carry a velocity: they are placed at their
// transforms with their previous pose forgotten (see syncBodies), so Bullet's
// per-step velocity estimate for them is skipped.
class Simulation final : public btDiscreteDynamicsWorld {
public:
    Simulation(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
               btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        // Allocated as Bullet allocates its own, which it frees in its destructor.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(moving_);
    }

    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        moving_.changed();
    }
    void removeCollisionObject(btCollisionObject* o) override {
        btDiscreteDynamicsWorld::removeCollisionObject(o);
        moving_.changed();
    }
    void removeRigidBody(btRigidBody* b) override {
        btDiscreteDynamicsWorld::removeRigidBody(b);
        moving_.changed();
    }

    void updateAabbs() override {
        moving_.refresh(m_collisionObjects);
        for (btCollisionObject* o : moving_.objects) {
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }

protected:
    void saveKinematicState(btScalar) override {}

private:
    Moving moving_;
};

}  // namespace

std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                           btConstraintSolver* solver, btCollisionConfiguration* config) {
    return std::make_unique<Simulation>(dispatcher, broadphase, solver, config);
}

}  // namespace engine::bullet_patches

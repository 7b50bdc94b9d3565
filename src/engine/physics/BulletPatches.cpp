// Our changes to Bullet's insides (see BulletPatches.h).
#include "BulletPatches.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "PairCache.h"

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
        uniteTouching(dispatcher, world);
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
    // Bullet's findUnions joins the two bodies of each pair of the pair
    // array that both take part in islands, in array order; it reads both
    // objects of every pair, which with a crowd's worth of pairs on
    // kinematic and static objects is a walk all over memory for nothing.
    // Such pairs are those of the moving bodies, found through each one's
    // partners, and joined in the same order: the same islands, named alike.
    void uniteTouching(btDispatcher* dispatcher, btCollisionWorld* world) {
        auto* cache = dynamic_cast<PairCache*>(world->getPairCache());
        if (!cache) {
            findUnions(dispatcher, world);
            return;
        }
        at_.clear();
        const btBroadphasePair* first = cache->getOverlappingPairArrayPtr();
        for (btCollisionObject* o : moving_.objects) {
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (!proxy || !o->mergesSimulationIslands()) continue;
            for (btBroadphaseProxy* other : cache->PartnersOf(*proxy)) {
                const auto* them = static_cast<const btCollisionObject*>(other->m_clientObject);
                if (!them || !them->mergesSimulationIslands()) continue;
                if (const btBroadphasePair* pair = cache->findPair(proxy, other))
                    at_.push_back(static_cast<int>(pair - first));
            }
        }
        std::sort(at_.begin(), at_.end());
        at_.erase(std::unique(at_.begin(), at_.end()), at_.end());
        for (int i : at_) {
            const btBroadphasePair& pair = first[i];
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
    }

    Moving& moving_;
    std::vector<int> at_;  // scratch: positions in the pair array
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

// Bullet's stage lists of broadphase proxies.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}
void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) {
        item->links[0]->links[1] = item->links[1];
    } else {
        list = item->links[1];
    }
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// Pairs a new proxy with the leaves it overlaps that were made before it.
struct NewPairs final : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    btDbvtProxy* proxy;
    NewPairs(btDbvtBroadphase& b, btDbvtProxy* p) : broadphase(b), proxy(p) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other == proxy || other->m_uniqueId > proxy->m_uniqueId) return;
        broadphase.m_paircache->addOverlappingPair(other, proxy);
        ++broadphase.m_newpairs;
    }
};

// A node as Bullet makes one (Bullet frees nodes with btAlignedFree).
btDbvtNode* NewNode(btDbvtNode* parent) {
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    node->childs[0] = node->childs[1] = nullptr;
    return node;
}

// A balanced tree over the leaves in [FIRST, LAST), split top down at the
// median of their centres along the longest spread.
btDbvtNode* BuildTree(btDbvtNode** first, btDbvtNode** last, btDbvtNode* parent) {
    if (last - first == 1) {
        (*first)->parent = parent;
        return *first;
    }
    btVector3 lo = (*first)->volume.Center(), hi = lo;
    for (btDbvtNode** n = first + 1; n != last; ++n) {
        lo.setMin((*n)->volume.Center());
        hi.setMax((*n)->volume.Center());
    }
    const int axis = (hi - lo).maxAxis();
    btDbvtNode** mid = first + (last - first) / 2;
    std::nth_element(first, mid, last, [axis](const btDbvtNode* a, const btDbvtNode* b) {
        return a->volume.Center()[axis] < b->volume.Center()[axis];
    });
    btDbvtNode* node = NewNode(parent);
    node->childs[0] = BuildTree(first, mid, node);
    node->childs[1] = BuildTree(mid, last, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// Puts LEAVES into TREE as one balanced subtree beside what it holds.
void InsertAll(btDbvt& tree, std::vector<btDbvtNode*>& leaves) {
    btDbvtNode* sub = BuildTree(leaves.data(), leaves.data() + leaves.size(), nullptr);
    tree.m_leaves += static_cast<int>(leaves.size());
    if (!tree.m_root) {
        tree.m_root = sub;
        return;
    }
    btDbvtNode* root = NewNode(nullptr);
    root->childs[0] = tree.m_root;
    root->childs[1] = sub;
    tree.m_root->parent = root;
    sub->parent = root;
    Merge(root->childs[0]->volume, sub->volume, root->volume);
    tree.m_root = root;
}

}  // namespace

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                           void* userPtr, int group, int mask, btDispatcher* /*dispatcher*/) {
    // As Bullet makes it, but not yet in the tree.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    pending_.push_back(proxy);
    return proxy;
}

void Broadphase::settle() {
    if (pending_.empty()) return;
    auto volumeOf = [](const btDbvtProxy* p) { return btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax); };
    auto pairUp = [&](btDbvtProxy* p) {
        NewPairs pairs(*this, p);
        const btDbvtVolume volume = volumeOf(p);
        m_sets[0].collideTV(m_sets[0].m_root, volume, pairs);
        m_sets[1].collideTV(m_sets[1].m_root, volume, pairs);
    };
    if (pending_.size() < kShuffleMin) {
        for (btDbvtProxy* p : pending_) {
            p->leaf = m_sets[0].insert(volumeOf(p), p);
            pairUp(p);
        }
    } else {
        leaves_.clear();
        for (btDbvtProxy* p : pending_) {
            btDbvtNode* leaf = NewNode(nullptr);
            leaf->volume = volumeOf(p);
            leaf->data = p;
            p->leaf = leaf;
            leaves_.push_back(leaf);
        }
        InsertAll(m_sets[0], leaves_);
        for (btDbvtProxy* p : pending_) pairUp(p);
    }
    pending_.clear();
}

void Broadphase::BeforeStep() {
    settle();
    // The list the step moves to the resting tree: the objects not updated
    // in the last two steps.
    btDbvtProxy*& list = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT];
    std::size_t count = 0;
    for (btDbvtProxy* p = list; p && count < kShuffleMin; p = p->links[1]) ++count;
    if (count < kShuffleMin) return;
    resting_.clear();
    for (btDbvtProxy* p = list; p; p = p->links[1]) resting_.push_back(p);
    leaves_.clear();
    for (btDbvtProxy* p : resting_) {
        ListRemove(p, list);
        ListAppend(p, m_stageRoots[STAGECOUNT]);
        m_sets[0].remove(p->leaf);
        btDbvtNode* leaf = NewNode(nullptr);
        leaf->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
        leaf->data = p;
        p->leaf = leaf;
        p->stage = STAGECOUNT;
        leaves_.push_back(leaf);
    }
    InsertAll(m_sets[1], leaves_);
    m_fixedleft = m_sets[1].m_leaves;
    m_needcleanup = true;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    if (p->leaf) {
        settle();
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
        return;
    }
    // Still waiting (a body remade before the step, say): no leaf and no
    // pairs to take away. The latest made are the likeliest to go.
    const auto it = std::find(pending_.rbegin(), pending_.rend(), p);
    if (it != pending_.rend()) pending_.erase(std::next(it).base());
    ListRemove(p, m_stageRoots[p->stage]);
    btAlignedFree(p);
    m_needcleanup = true;
}
void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    settle();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}
void Broadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
    settle();
    btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
}
void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    settle();
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}
void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    settle();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}
void Broadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    const_cast<Broadphase*>(this)->settle();
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
}
void Broadphase::resetPool(btDispatcher* dispatcher) {
    settle();
    btDbvtBroadphase::resetPool(dispatcher);
}

std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                           btConstraintSolver* solver, btCollisionConfiguration* config) {
    return std::make_unique<Simulation>(dispatcher, broadphase, solver, config);
}

}  // namespace engine::bullet_patches

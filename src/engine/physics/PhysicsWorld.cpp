// The physics module: registration of colliders and bodies, their Bullet
// objects, and the fixed step (see PhysicsWorld.h for the mapping).
//
// Sections: Bullet plumbing; registration; resolving and rebuilding; the
// step; bodies; queries. Contact and trigger events are in ContactEvents.cpp.
#include "PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "BulletGlue.h"
#include "BulletPatches.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/core/Prefetch.h"

namespace engine {

using namespace physics_glue;

// ------------------------------------------------------------ Bullet plumbing

// Sends pairs that involve a trigger to our overlap test; solid pairs go
// through Bullet's own narrowphase, which fills the contact manifolds.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& owner)
        : btCollisionDispatcher(config), owner_(owner) {
        setNearCallback(&Near);
    }

    // Bullet's walk over the pair array (each pair to the near callback, in
    // array order), with what each pair reads asked for ahead: with a large
    // crowd the proxies, objects and entries of consecutive pairs lie all
    // over memory, and waiting for each in turn is most of the walk. The
    // order of the calls, and so everything that follows from it, is
    // Bullet's own.
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        if (info.m_deterministicOverlappingPairs) {
            btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
            return;
        }
        btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
        const int n = cache->getNumOverlappingPairs();
        // Each stage asks for what the one before brought in.
        auto ahead = [&](int i, int distance, auto&& ask) {
            if (i + distance >= n) return;
            const btBroadphasePair& p = pairs[i + distance];
            if (Touching(p)) {
                ask(p.m_pProxy0->m_clientObject);
                ask(p.m_pProxy1->m_clientObject);
            }
        };
        constexpr int kAhead = kPairStage;
        for (int i = 0; i < n; ++i) {
            if (i + 4 * kAhead < n) {
                PrefetchLines(pairs[i + 4 * kAhead].m_pProxy0, 2);
                PrefetchLines(pairs[i + 4 * kAhead].m_pProxy1, 2);
            }
            ahead(i, 3 * kAhead, [](const void* o) { PrefetchObject(o); });
            ahead(i, 2 * kAhead, [this](const void* o) { owner_.prefetchParts(o, 0); });
            ahead(i, kAhead, [this](const void* o) { owner_.prefetchParts(o, 1); });
            Near(pairs[i], *this, info);
        }
    }

private:
    // Where a Bullet object keeps its user indices, which lie within 16
    // bytes of here in one cache line (Bullet 3.24's layout; asking ahead
    // elsewhere only costs the time).
    static constexpr std::size_t kUserIndicesAt = 288;
    // Pairs this many apart are a stage apart in the walk's prefetch.
    static constexpr int kPairStage = 16;

    // The broadphase pairs objects by bounds stretched ahead of them; many
    // such pairs do not even touch by their real bounds (which include the
    // contact breaking distance), and that is quick to tell.
    static bool Touching(const btBroadphasePair& pair) {
        const btBroadphaseProxy& p0 = *pair.m_pProxy0;
        const btBroadphaseProxy& p1 = *pair.m_pProxy1;
        return TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax);
    }
    // What the near callback and the trigger test read of an object: its
    // world pose and the indices naming its entries.
    static void PrefetchObject(const void* object) {
        const auto* o = static_cast<const btCollisionObject*>(object);
        PrefetchLines(&o->getWorldTransform(), 2);
        __builtin_prefetch(reinterpret_cast<const char*>(o) + kUserIndicesAt);
    }

    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d,
                     const btDispatcherInfo& info) {
        if (!Touching(pair)) {
            // A trigger pair never has an algorithm (see below): nothing of
            // it is kept. A solid pair cannot have a contact point within
            // the breaking distance: drop what it kept, as Bullet's own
            // refresh would.
            if (pair.m_algorithm) {
                btManifoldArray& kept = static_cast<Dispatcher&>(d).manifolds_;
                kept.resize(0);
                pair.m_algorithm->getAllContactManifolds(kept);
                for (int i = 0; i < kept.size(); ++i) kept[i]->clearManifold();
            }
            return;
        }
        auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (IsTrigger(*a) || IsTrigger(*b)) {
            static_cast<Dispatcher&>(d).owner_.TestTriggerPair(a, b);
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    btManifoldArray manifolds_;  // scratch
    PhysicsWorld& owner_;
};

// Group and mask first (both ways), then never a body with its own triggers.
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const int b0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        const int b1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        return b0 < 0 || b0 != b1;
    }
};

namespace {

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair
// algorithms, about 4.4 MB that is zeroed and threaded into free lists when
// the world is made: a thousand fresh pages before a level's first frame.
// The busiest level keeps under 100 manifolds at once, so smaller pools
// serve every level; a pair past them is given heap memory instead, which
// changes nothing but where it lives.
constexpr int kManifoldPool = 256;
constexpr int kPairAlgorithmPool = 512;

std::unique_ptr<btDefaultCollisionConfiguration> makeCollisionConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPairAlgorithmPool;
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      config_(makeCollisionConfiguration()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      pairs_(std::make_unique<PairCache>()),
      broadphase_(std::make_unique<bullet_patches::Broadphase>(pairs_.get())),
      filter_(std::make_unique<PairFilter>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      bt_(bullet_patches::MakeDynamicsWorld(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                            config_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    bt_->setGravity(ToBt(gravity_));
    // Static objects keep their bounds until we move them (see placeStatic).
    bt_->setForceUpdateAllAabbs(false);
    // Moving bodies get broadphase bounds stretched ahead of them, so that a
    // walker re-sorts itself in the tree every few steps, not every step.
    broadphase_->setVelocityPrediction(kBroadphasePrediction);
    // The tree of resting objects is rebuilt balanced when it grows (see
    // rebalanceStaticTree); Bullet's own re-sorting of a share of it each
    // step after objects come to rest would only repeat that work.
    bullet_patches::StopRestingTreeResort(*broadphase_);
}

PhysicsWorld::~PhysicsWorld() {
    // Everything leaves the Bullet world before the world goes.
    for (auto& e : colliders_) {
        if (e.object && e.object->getBroadphaseHandle()) bt_->removeCollisionObject(e.object.get());
        if (e.alive) {
            e.comp->slot_ = -1;
            world_.UnwatchMoves(e.comp->gameObject());
        }
    }
    for (auto& b : bodies_) {
        if (b.body && b.body->getBroadphaseHandle()) bt_->removeRigidBody(b.body.get());
        if (b.alive) {
            b.comp->slot_ = -1;
            world_.UnwatchMoves(b.comp->gameObject());
        }
    }
}

void PhysicsWorld::removeObject(btCollisionObject* o, bool wake) {
    if (!o || !o->getBroadphaseHandle()) return;
    if (wake) wakeAround(*o);
    bt_->removeCollisionObject(o);
}

// Dynamic bodies asleep next to O wake up: O is about to move or go, and a
// sleeping body does not notice static or removed neighbours by itself.
void PhysicsWorld::wakeAround(const btCollisionObject& o) {
    struct Wake final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (auto* rb = btRigidBody::upcast(co); rb && !rb->isStaticOrKinematicObject())
                rb->activate(true);
            return true;
        }
    } wake;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 pad(kTouchSlop, kTouchSlop, kTouchSlop);
    broadphase_->aabbTest(lo - pad, hi + pad, wake);
}

// ------------------------------------------------------------ registration

int PhysicsWorld::allocCollider() {
    if (!freeColliders_.empty()) {
        int s = freeColliders_.back();
        freeColliders_.pop_back();
        return s;
    }
    colliders_.emplace_back();
    return static_cast<int>(colliders_.size() - 1);
}

int PhysicsWorld::allocBody() {
    if (!freeBodies_.empty()) {
        int s = freeBodies_.back();
        freeBodies_.pop_back();
        return s;
    }
    bodies_.emplace_back();
    return static_cast<int>(bodies_.size() - 1);
}

bool PhysicsWorld::doomed(const Component& c) const { return world_.DestructionPending() && Doomed(c); }

bool PhysicsWorld::Doomed(const Component& c) {
    if (c.destroyPending()) return true;
    for (const Transform* t = &c.transform(); t; t = t->Parent()) {
        if (t->gameObject().destroyPending()) return true;
    }
    return false;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.slot_ >= 0 || Doomed(c)) return;
    const int s = allocCollider();
    ColliderEntry& e = colliders_[s];
    const std::uint32_t gen = e.gen + 1 != 0 ? e.gen + 1 : 1;  // 0 marks a free slot
    e = ColliderEntry{};
    e.comp = &c;
    e.tf = &c.transform();
    e.gen = gen;
    e.seq = nextSeq_++;
    e.alive = true;
    c.slot_ = s;
    watchOf(c.transform()).addCollider(s);
    if (liveColliders_.size() < colliders_.size()) liveColliders_.resize(colliders_.size());
    liveColliders_[s] = LiveCollider{&c, gen};
    queueResolve(s);
}

void PhysicsWorld::Unregister(Collider& c) {
    const int s = c.slot_;
    if (s < 0 || s >= static_cast<int>(colliders_.size())) return;
    ColliderEntry& e = colliders_[s];
    ++epoch_;
    detach(e);
    if (e.btShape) retiredShapes_.push_back(std::move(e.btShape));
    e.alive = false;
    e.queued = false;
    e.comp = nullptr;
    liveColliders_[s] = LiveCollider{};
    c.slot_ = -1;
    freeColliders_.push_back(s);
    if (const std::uint32_t w = world_.MoveWatch(c.gameObject())) {
        watches_[w - 1].eraseCollider(s);
        unwatchIfIdle(c.transform());
    }
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.slot_ >= 0 || Doomed(rb)) return;
    const int s = allocBody();
    BodyEntry& b = bodies_[s];
    const std::uint32_t gen = b.gen + 1;
    b = BodyEntry{};
    b.comp = &rb;
    b.tf = &rb.transform();
    b.gen = gen;
    b.alive = true;
    b.inert = rb.gameObject().isStatic;
    if (b.inert) {
        log::Error(
            rb.gameObject().Path() +
            ": a Rigidbody added to a static object stays inert; clear the object's static flag "
            "(isStatic = false) before adding the body");
    }
    rb.slot_ = s;
    watchOf(rb.transform()).addBody(s);
    markDirty(s);
    // Colliders at and below the body's object may now belong to it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(false)) {
        if (c->slot_ >= 0) queueResolve(c->slot_);
    }
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    const int s = rb.slot_;
    if (s < 0 || s >= static_cast<int>(bodies_.size())) return;
    BodyEntry& b = bodies_[s];
    ++epoch_;
    if (b.body) {
        if (!bodyKinematic(b)) {
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
        }
        if (b.body->getBroadphaseHandle()) {
            wakeAround(*b.body);
            bt_->removeRigidBody(b.body.get());
        }
    }
    // Its colliders fall back to a body further up, or to static scenery.
    for (int cs : b.colliders) {
        ColliderEntry& e = colliders_[cs];
        if (e.object) {
            removeObject(e.object.get(), false);
            e.object.reset();
        }
        e.body = -1;
        e.placed = false;
        queueResolve(cs);
    }
    b.colliders.clear();
    b.solids.clear();
    setDynamic(s, false);
    b.body.reset();
    b.proxy = nullptr;
    b.compound.reset();
    b.shapeCollider = -1;
    b.alive = false;
    b.dirty = false;
    b.comp = nullptr;
    rb.slot_ = -1;
    freeBodies_.push_back(s);
    if (const std::uint32_t w = world_.MoveWatch(rb.gameObject())) {
        watches_[w - 1].eraseBody(s);
        unwatchIfIdle(rb.transform());
    }
}

void PhysicsWorld::Watch::eraseCollider(int slot) {
    std::vector<int> kept;
    forEachCollider([&](int s) {
        if (s != slot) kept.push_back(s);
    });
    colliders_ = 0;
    if (more_) more_->colliders.clear();
    for (int s : kept) addCollider(s);
}

void PhysicsWorld::Watch::eraseBody(int slot) {
    std::vector<int> kept;
    forEachBody([&](int s) {
        if (s != slot) kept.push_back(s);
    });
    bodies_ = 0;
    if (more_) more_->bodies.clear();
    for (int s : kept) addBody(s);
}

PhysicsWorld::Watch& PhysicsWorld::watchOf(Transform& t) {
    std::uint32_t watch = world_.MoveWatch(t.gameObject());
    if (!watch) {
        std::uint32_t w;
        if (!freeWatches_.empty()) {
            w = freeWatches_.back();
            freeWatches_.pop_back();
        } else {
            w = static_cast<std::uint32_t>(watches_.size());
            watches_.emplace_back();
        }
        watches_[w] = Watch{};
        watch = w + 1;
        world_.WatchMoves(t.gameObject(), watch);
    }
    return watches_[watch - 1];
}

void PhysicsWorld::unwatchIfIdle(Transform& t) {
    const std::uint32_t w = world_.MoveWatch(t.gameObject()) - 1;
    if (!watches_[w].empty()) return;
    freeWatches_.push_back(w);
    world_.UnwatchMoves(t.gameObject());
}

Rigidbody* PhysicsWorld::NearestBody(const GameObject& obj) {
    for (const GameObject* o = &obj; o;) {
        for (const auto& c : o->Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->slot_ >= 0 && !rb->destroyPending()) return rb;
        }
        const Transform* parent = o->transform.Parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

// ------------------------------------------------------------ resolving and rebuilding

void PhysicsWorld::queueResolve(int slot) {
    ColliderEntry& e = colliders_[slot];
    if (e.queued) return;
    e.queued = true;
    resolveQueue_.push_back(slot);
}

void PhysicsWorld::markDirty(int body) {
    BodyEntry& b = bodies_[body];
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies_.push_back(body);
}

void PhysicsWorld::flush() {
    if (resolveQueue_.empty() && dirtyBodies_.empty()) return;
    for (std::size_t i = 0; i < resolveQueue_.size(); ++i) {
        const int s = resolveQueue_[i];
        if (colliders_[s].alive && colliders_[s].queued) resolve(s);
    }
    resolveQueue_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        const int b = dirtyBodies_[i];
        if (bodies_[b].alive && bodies_[b].dirty) rebuild(b);
    }
    dirtyBodies_.clear();
    retiredShapes_.clear();  // no compound refers to them any more
}

// Puts a collider where it belongs now: into its body, or into the world as
// static scenery.
void PhysicsWorld::resolve(int slot) {
    ColliderEntry& e = colliders_[slot];
    e.queued = false;
    Collider& c = *e.comp;
    Rigidbody* rb = NearestBody(c.gameObject());
    const int body = rb ? rb->slot_ : -1;
    const bool trigger = c.isTrigger();
    e.shape = c.Shape();
    e.center = c.center();
    e.seen = c.transform().HierarchyStamp();
    if (e.placed && body == e.body && trigger == e.trigger) {
        if (body >= 0) {
            markDirty(body);
        } else {
            placeStatic(slot);
        }
        return;
    }
    detach(e);
    e.body = body;
    e.trigger = trigger;
    e.placed = true;
    e.onBodyObject = body >= 0 && bodies_[body].tf == e.tf;
    if (carried_.size() < colliders_.size()) carried_.resize(colliders_.size(), 0);
    carried_[slot] = e.onBodyObject;
    if (body >= 0) {
        bodies_[body].colliders.push_back(slot);
        markDirty(body);
    } else {
        placeStatic(slot);
    }
}

void PhysicsWorld::detach(ColliderEntry& e) {
    if (!e.placed) return;
    if (e.body >= 0) {
        auto& list = bodies_[e.body].colliders;
        const int slot = static_cast<int>(&e - colliders_.data());
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        markDirty(e.body);
    }
    if (e.object) {
        removeObject(e.object.get(), !e.trigger);
        e.object.reset();
    }
    e.body = -1;
    e.placed = false;
    e.onBodyObject = false;
    if (const std::size_t slot = &e - colliders_.data(); slot < carried_.size()) carried_[slot] = 0;
}

void PhysicsWorld::refreshShape(ColliderEntry& e, const ColliderGeometry& g) {
    if (e.btShape && g.SameSize(e.dims)) return;
    if (e.btShape) retiredShapes_.push_back(std::move(e.btShape));
    e.btShape = MakeShape(g);
    e.dims = g.Dims();
}

// A static collider: its own collision object at its transform.
void PhysicsWorld::placeStatic(int slot) {
    ColliderEntry& e = colliders_[slot];
    const ColliderGeometry g = ComputeGeometry(*e.comp);
    const btTransform pose = Pose(g.center, g.rotation);
    const bool newShape = !e.btShape || !g.SameSize(e.dims);
    const int group = e.trigger ? kStaticTrigger : kStaticSolid;
    if (e.object && !newShape) {
        if (!e.trigger) wakeAround(*e.object);
        e.object->setWorldTransform(pose);
        bt_->updateSingleAabb(e.object.get());
        if (!e.trigger) wakeAround(*e.object);
        return;
    }
    if (e.object) {
        removeObject(e.object.get(), !e.trigger);
    } else {
        e.object = std::make_unique<btCollisionObject>();
        SetIdentity(*e.object, -1, slot, e.trigger);
    }
    refreshShape(e, g);
    e.object->setCollisionShape(e.btShape.get());
    e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    e.object->setFriction(kFriction);
    e.object->setWorldTransform(pose);
    bt_->addCollisionObject(e.object.get(), group, MaskOf(group));
    // Asleep: Bullet leaves its bounds alone; sleeping bodies resting on it
    // stay asleep until something moves.
    e.object->forceActivationState(ISLAND_SLEEPING);
    if (!e.trigger) wakeAround(*e.object);
}

bool PhysicsWorld::bodyKinematic(const BodyEntry& b) const {
    return b.inert || b.applied.kinematic;
}

PhysicsWorld::BodySettings PhysicsWorld::settingsOf(const Rigidbody& rb) {
    return BodySettings{rb.mass(),           rb.useGravity(), rb.isKinematic(),
                        rb.freezeRotation(), rb.drag(),       rb.angularDrag()};
}

btTransform PhysicsWorld::localPose(const ColliderEntry& e, const Transform& bodyT) const {
    const Transform& t = e.comp->transform();
    if (&t == &bodyT) {
        // On the body's own object: independent of where the object is.
        return btTransform(btQuaternion::getIdentity(), ToBt(t.LossyScale() * e.comp->center()));
    }
    const Quat inv = glm::inverse(bodyT.Rotation());
    const Vec3 pos = inv * (t.TransformPoint(e.comp->center()) - bodyT.Position());
    return Pose(pos, glm::normalize(inv * t.Rotation()));
}

// Remakes a body from its settings and attached colliders: compound shape,
// centre of mass, mass and inertia, broadphase group, attached triggers. The
// pose comes from the transform; velocity is kept.
void PhysicsWorld::rebuild(int slot) {
    BodyEntry& b = bodies_[slot];
    b.dirty = false;
    Rigidbody& rb = *b.comp;
    const Transform& t = rb.transform();
    BodySettings want = settingsOf(rb);
    if (!(want.mass > 0.0f) || !std::isfinite(want.mass)) {
        log::Error(
            rb.gameObject().Path() + ": Rigidbody mass " + NumberText(want.mass) +
            " is not above 0; the body is simulated as next to weightless until its mass is set");
    }
    const bool wasKinematic = !b.body || bodyKinematic(b);
    b.applied = want;
    const bool kinematic = bodyKinematic(b);
    const float mass =
        kinematic ? 0.0f
                  : (want.mass > kMinMass && std::isfinite(want.mass) ? want.mass : kMinMass);

    Vec3 v = rb.velocity_, w = rb.angularVelocity_;
    if (b.body) {
        if (!wasKinematic) {
            v = FromBt(b.body->getLinearVelocity());
            w = FromBt(b.body->getAngularVelocity());
        } else {
            v = w = Vec3(0.0f);  // a body let go from kinematic starts at rest
        }
        if (b.body->getBroadphaseHandle()) bt_->removeRigidBody(b.body.get());
    }

    // Children, each in the body object's frame.
    float volume = 0.0f;
    Vec3 weighted(0.0f);
    b.solids.clear();
    for (int cs : b.colliders) {
        ColliderEntry& e = colliders_[cs];
        if (e.object) removeObject(e.object.get(), false);
        refreshShape(e, ComputeGeometry(*e.comp));
        e.local = localPose(e, t);
        e.scale = e.comp->transform().LossyScale();
        e.seen = e.comp->transform().HierarchyStamp();
        e.shape = e.comp->Shape();
        e.center = e.comp->center();
        if (e.trigger) continue;
        b.solids.push_back(cs);
        const float vol = Volume(e.dims);
        volume += vol;
        weighted += vol * FromBt(e.local.getOrigin());
    }
    b.com = volume > 0.0f ? weighted / volume : Vec3(0.0f);
    const btTransform fromCom(btQuaternion::getIdentity(), ToBt(-b.com));
    // One solid collider at the centre of mass is the body's shape itself;
    // otherwise the solids are the children of a compound.
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape;
    if (b.solids.size() == 1 &&
        NearlySame(fromCom * colliders_[b.solids[0]].local, btTransform::getIdentity())) {
        shape = colliders_[b.solids[0]].btShape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        for (int cs : b.solids)
            compound->addChildShape(fromCom * colliders_[cs].local, colliders_[cs].btShape.get());
        shape = compound.get();
    }

    btVector3 inertia(0, 0, 0);
    if (!kinematic && !want.freezeRotation) {
        if (b.solids.empty()) {
            inertia.setValue(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a unit cube
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        SetIdentity(*b.body, slot, -1, false);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);
    b.shapeCollider = b.compound ? -1 : b.solids[0];
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setFlags(want.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setAngularFactor(want.freezeRotation ? 0.0f : 1.0f);
    body.setDamping(DampingFor(want.drag), DampingFor(want.angularDrag));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    body.setFriction(kFriction);
    body.updateInertiaTensor();

    const btTransform pose =
        Pose(t.Position(), t.Rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(want.freezeRotation ? btVector3(0, 0, 0) : ToBt(w));
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    const int group = b.solids.empty() ? 0 : (kinematic ? kKinSolid : kDynSolid);
    if (kinematic) {
        // Kept out of Bullet's list of moving bodies: we place kinematic
        // bodies ourselves and they carry no velocity of their own.
        bt_->addCollisionObject(&body, group, MaskOf(group));
    } else {
        bt_->addRigidBody(&body, group, MaskOf(group));
        if (!want.useGravity) body.setGravity(btVector3(0, 0, 0));
    }
    b.seen = t.HierarchyStamp();
    b.proxy = body.getBroadphaseHandle();
    b.kinematic = kinematic;
    b.hasSolids = !b.solids.empty();
    b.hasTriggers = b.colliders.size() != b.solids.size();
    b.boundsKind = BoundsOf(*shape, b.bounds);
    setDynamic(slot, !kinematic);

    // Triggers ride along as objects of their own.
    const int triggerGroup = kinematic ? kKinTrigger : kDynTrigger;
    for (int cs : b.colliders) {
        ColliderEntry& e = colliders_[cs];
        if (!e.trigger) continue;
        if (!e.object) {
            e.object = std::make_unique<btCollisionObject>();
            SetIdentity(*e.object, slot, cs, true);
        }
        e.object->setCollisionShape(e.btShape.get());
        e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        e.object->setWorldTransform(pose * fromCom * e.local);
        bt_->addCollisionObject(e.object.get(), triggerGroup, MaskOf(triggerGroup));
        e.object->forceActivationState(DISABLE_DEACTIVATION);
    }
}

// ------------------------------------------------------------ the step

void PhysicsWorld::FixedStep(float dt) {
    syncColliders();
    flush();
    syncBodies();
    clearMoved();
    touches_.clear();
    points_.clear();
    broadphase_->BeforeStep();
    // One internal step of exactly DT.
    bt_->stepSimulation(dt, 0, dt);
    rebalanceStaticTree();
    writeBack();
    collectContacts();
    buildEvents();
    deliver();
}

// Bullet moves objects that stopped moving into a second tree one by one,
// which for a scene's worth of scenery placed at once (often in a grid)
// grows into a long chain that every moving object then has to walk. When
// that tree has grown a lot it is rebuilt balanced.
void PhysicsWorld::rebalanceStaticTree() {
    const int leaves = bullet_patches::RestingLeaves(*broadphase_);
    if (leaves < balancedLeaves_ / 2) balancedLeaves_ = leaves;
    if (leaves < kRebalanceMinLeaves || leaves <= 2 * balancedLeaves_) return;
    // Small groups are paired up by Bullet's bottom-up pass, cubic in their
    // size: keep them small.
    bullet_patches::RebalanceRestingTree(*broadphase_, kRebalanceGroup);
    balancedLeaves_ = leaves;
}

// Game code may have moved, reshaped or re-parented colliders since the last
// step: static ones follow at once; attached ones mark their body for a
// rebuild when their place in it changed.
// A collider whose destruction is pending stays in the simulation until the
// destruction takes effect at the end of the frame; it gets no events.
void PhysicsWorld::syncColliders() {
    takeMoved();
    // Only colliders on moved transforms, or whose settings changed, can
    // differ from what the simulation holds.
    const std::vector<std::uint32_t>& slots = movedColliderSlots_;
    const std::size_t n = slots.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Entries and components lie all over memory: ask for them ahead.
        if (i + 2 * kPrefetch < n) __builtin_prefetch(&colliders_[slots[i + 2 * kPrefetch]]);
        if (i + kPrefetch < n) {
            const ColliderEntry& ahead = colliders_[slots[i + kPrefetch]];
            if (ahead.alive &&
                !(ahead.onBodyObject && movedCollider_[slots[i + kPrefetch]] == kMoved))
                PrefetchLines(ahead.comp, 2);
        }
        const int slot = static_cast<int>(slots[i]);
        ColliderEntry& e = colliders_[slot];
        if (!e.alive || e.queued) continue;
        if (e.onBodyObject && movedCollider_[slot] == kMoved) {
            // Carried by its body, settings as they were: only a new scale
            // changes its place in the body.
            const std::uint64_t stamp = e.tf->HierarchyStamp();
            if (stamp == e.seen) continue;
            e.seen = stamp;
            if (e.tf->LossyScale() != e.scale) markDirty(e.body);
            continue;
        }
        Collider& c = *e.comp;
        if (c.isTrigger() != e.trigger) {
            queueResolve(slot);
            continue;
        }
        const ColliderShape shape = c.Shape();
        const bool reshaped = !(shape == e.shape) || c.center() != e.center;
        const std::uint64_t stamp = c.transform().HierarchyStamp();
        if (!reshaped && stamp == e.seen) continue;
        e.seen = stamp;
        e.shape = shape;
        e.center = c.center();
        if (e.body < 0) {
            if (NearestBody(c.gameObject())) {
                queueResolve(slot);  // moved under a body
            } else {
                placeStatic(slot);
            }
            continue;
        }
        BodyEntry& b = bodies_[e.body];
        const Transform& bodyT = b.comp->transform();
        if (&bodyT == &c.transform()) {
            // On the body's own object only a new scale changes its place in the body.
            if (reshaped || c.transform().LossyScale() != e.scale) markDirty(e.body);
            continue;
        }
        if (NearestBody(c.gameObject()) != b.comp) {
            queueResolve(slot);  // re-parented away from its body
            continue;
        }
        if (reshaped || !ComputeDims(shape, LossyScale(c.transform())).SameSize(e.dims) ||
            !NearlySame(localPose(e, bodyT), e.local)) {
            markDirty(e.body);
        }
    }
}

void PhysicsWorld::Changed(const Rigidbody& rb) {
    if (rb.slot_ >= 0) markDirty(rb.slot_);
}

void PhysicsWorld::Changed(const Collider& c) {
    if (c.slot_ < 0) return;
    markCollider(static_cast<std::uint32_t>(c.slot_), kChanged);
}

void PhysicsWorld::markCollider(std::uint32_t slot, std::uint8_t why) {
    if (slot >= movedCollider_.size()) movedCollider_.resize(colliders_.size(), 0);
    if (!movedCollider_[slot]) movedColliderSlots_.push_back(slot);
    movedCollider_[slot] |= why;
}

// Marks the colliders and bodies on the transforms moved since the last step.
void PhysicsWorld::takeMoved() {
    movedCollider_.resize(colliders_.size(), 0);
    movedBody_.resize(bodies_.size(), 0);
    // A collider carried by its body moves with it; unless some scale
    // changed, there is nothing to look at.
    const bool scaled = Transform::ScaleEpoch() != scaleEpoch_;
    scaleEpoch_ = Transform::ScaleEpoch();
    carried_.resize(colliders_.size(), 0);
    const std::vector<World::MovedTransform>& list = world_.MovedTransforms();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each watch entry lies anywhere in its table: ask for it ahead.
        if (i + kPrefetch < list.size() && list[i + kPrefetch].transform)
            __builtin_prefetch(&watches_[list[i + kPrefetch].watch - 1]);
        if (!list[i].transform) continue;  // no longer watched
        const Watch& w = watches_[list[i].watch - 1];
        w.forEachCollider([this, scaled](int c) {
            if (scaled || !carried_[c]) markCollider(static_cast<std::uint32_t>(c), kMoved);
        });
        w.forEachBody([this](int b) {
            if (!movedBody_[b]) {
                movedBody_[b] = 1;
                movedBodySlots_.push_back(static_cast<std::uint32_t>(b));
            }
        });
    }
    world_.ClearMovedTransforms();
}

// Forgets the marks once the step has read them; what changes from here on
// is for the next step.
void PhysicsWorld::clearMoved() {
    for (std::uint32_t s : movedColliderSlots_) {
        if (s < movedCollider_.size()) movedCollider_[s] = 0;
    }
    for (std::uint32_t s : movedBodySlots_) {
        if (s < movedBody_.size()) movedBody_[s] = 0;
    }
    movedColliderSlots_.clear();
    movedBodySlots_.clear();
}

// Kinematic bodies follow their transforms; a dynamic body moved by game
// code is teleported. Triggers attached to a body follow it. What is placed
// here as kinematic gets its broadphase bounds at once, while it is at hand.
void PhysicsWorld::syncBodies() {
    // The bodies on moved transforms, from the dense list of them. Their
    // parts lie all over memory and each is found through the one before, so
    // they are asked for ahead in stages: the entry, then the Bullet body and
    // the transform, then the body's broadphase proxy and shape, then the
    // proxy's leaf.
    const std::vector<std::uint32_t>& moved = movedBodySlots_;
    const std::size_t n = moved.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 4 * kStage < n) __builtin_prefetch(&bodies_[moved[i + 4 * kStage]]);
        if (i + 3 * kStage < n) {
            const BodyEntry& ahead = bodies_[moved[i + 3 * kStage]];
            if (ahead.alive && ahead.body) {
                // Its world pose; for a dynamic body, its interpolated pose
                // and the count of their updates as well.
                const char* body = reinterpret_cast<const char*>(ahead.body.get());
                if (ahead.kinematic) {
                    PrefetchLines(body, 2);
                } else {
                    PrefetchLines(body, 3);
                    __builtin_prefetch(body + kUpdateRevisionAt);
                }
                PrefetchLines(ahead.tf, 3);
            }
        }
        if (i + 2 * kStage < n) {
            const BodyEntry& ahead = bodies_[moved[i + 2 * kStage]];
            if (ahead.alive && ahead.proxy) PrefetchLines(ahead.proxy, 2);
        }
        if (i + kStage < n) {
            // The proxy's leaf in the tree, which its new bounds are checked against.
            const BodyEntry& ahead = bodies_[moved[i + kStage]];
            if (ahead.alive && ahead.proxy)
                __builtin_prefetch(bullet_patches::Broadphase::LeafOf(*ahead.proxy));
        }
        BodyEntry& b = bodies_[moved[i]];
        if (!b.alive || !b.body) continue;
        const Transform& t = *b.tf;
        const std::uint64_t stamp = t.HierarchyStamp();
        if (stamp == b.seen) continue;  // placed already, when it was rebuilt
        b.seen = stamp;
        btRigidBody& body = *b.body;
        // The object's pose moved to the centre of mass (the basis stays).
        btTransform pose = Pose(t.Position(), t.Rotation());
        pose.setOrigin(pose(ToBt(b.com)));
        if (!b.kinematic) {
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);  // its triggers follow below, with the awake ones
            continue;
        }
        // A kinematic body is not in Bullet's list of moving bodies: only its
        // world pose is ever read (its interpolated pose is set again when it
        // is rebuilt as dynamic, and Bullet never reads the count of updates
        // that setWorldTransform keeps). Setting the pose alone spares two of
        // the body's cache lines.
        body.getWorldTransform() = pose;
        // The step's own pass skips kinematic bodies. One without solid
        // colliders is in no broadphase group: it never pairs, and its bounds
        // (a point) would only be re-sorted in the tree at every step.
        if (b.hasSolids && b.proxy) {
            btVector3 lo, hi;
            if (!BoundsAt(b.boundsKind, b.bounds, pose, lo, hi))
                body.getCollisionShape()->getAabb(pose, lo, hi);
            placeBounds(b.proxy, lo, hi);
        }
        if (b.hasTriggers) followTriggers(b);
    }
    // Dynamic bodies: whether they are awake, and the triggers riding on them.
    for (int s : dynamic_) {
        BodyEntry& b = bodies_[s];
        b.awake = b.body->isActive();
        if (b.awake) followTriggers(b);
    }
}

void PhysicsWorld::setDynamic(int slot, bool dynamic) {
    const auto at = std::lower_bound(dynamic_.begin(), dynamic_.end(), slot);
    const bool listed = at != dynamic_.end() && *at == slot;
    if (dynamic && !listed) dynamic_.insert(at, slot);
    if (!dynamic && listed) dynamic_.erase(at);
    if (!dynamic) bodies_[slot].awake = false;
}

// The broadphase bounds of a kinematic object at its new pose, as Bullet's
// own pass would set them (the shape's bounds and the contact breaking
// distance around them); within its leaf in the tree they are set in place.
void PhysicsWorld::placeBounds(btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    placeBounds(o.getBroadphaseHandle(), lo, hi);
}

// The same, for the shape's bounds LO and HI at the new pose.
void PhysicsWorld::placeBounds(btBroadphaseProxy* proxy, btVector3 lo, btVector3 hi) {
    const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= reach;
    hi += reach;
    if (broadphase_->MoveWithinLeaf(proxy, lo, hi)) return;
    // Leaving its leaf: re-sorted with bounds stretched further ahead than a
    // dynamic body's, since it is placed, not simulated, and walks on.
    broadphase_->setVelocityPrediction(kKinematicPrediction);
    broadphase_->setAabb(proxy, lo, hi, dispatcher_.get());
    broadphase_->setVelocityPrediction(kBroadphasePrediction);
}

// What the trigger test of a pair reads of one of its objects, asked for in
// stages (0, 1), each reading only what the one before asked for: the
// object's entry (a collider's, or its body's), then, for a body, the entry
// of the collider that is its shape.
void PhysicsWorld::prefetchParts(const void* object, int stage) const {
    const auto& o = *static_cast<const btCollisionObject*>(object);
    auto entry = [this](int slot) {
        if (slot < 0 || static_cast<std::size_t>(slot) >= colliders_.size()) return;
        __builtin_prefetch(&colliders_[slot]);
    };
    const int collider = o.getUserIndex2();
    if (collider >= 0) {
        if (stage == 0) entry(collider);
        return;
    }
    const int body = o.getUserIndex();
    if (body < 0 || static_cast<std::size_t>(body) >= bodies_.size()) return;
    if (stage == 0) {
        // Only what names its shape (one line, as the entry is laid out):
        // the test reads nothing else of it.
        const BodyEntry& b = bodies_[body];
        __builtin_prefetch(&b.compound);
        __builtin_prefetch(&b.shapeCollider);
    } else {
        entry(bodies_[body].shapeCollider);
    }
}

void PhysicsWorld::followTriggers(const BodyEntry& b) {
    if (b.colliders.size() == b.solids.size()) return;
    const btTransform pose =
        b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
    for (int cs : b.colliders) {
        ColliderEntry& e = colliders_[cs];
        if (!e.trigger || !e.object) continue;
        e.object->setWorldTransform(pose * e.local);
        placeBounds(*e.object);
    }
}

// Dynamic bodies that moved in the step write their pose back, parents
// before children so that a child's world pose is not shifted afterwards.
void PhysicsWorld::writeBack() {
    writeOrder_.clear();
    for (int s : dynamic_) {
        const BodyEntry& b = bodies_[s];
        if (!(b.awake || b.body->isActive())) continue;
        int depth = 0;
        for (const Transform* p = b.comp->transform().Parent(); p; p = p->Parent()) ++depth;
        writeOrder_.emplace_back(depth, s);
    }
    if (writeOrder_.empty()) return;
    std::sort(writeOrder_.begin(), writeOrder_.end());
    for (const auto& [depth, s] : writeOrder_) {
        const BodyEntry& b = bodies_[s];
        const btTransform& pose = b.body->getWorldTransform();
        const Quat r = glm::normalize(FromBt(pose.getRotation()));
        b.comp->transform().SetPositionAndRotation(FromBt(pose.getOrigin()) - r * b.com, r);
    }
    // What we wrote is no game move. Anything else below a written body
    // (a kinematic child, say) still follows its transform next step.
    for (const auto& [depth, s] : writeOrder_) {
        BodyEntry& b = bodies_[s];
        b.seen = b.comp->transform().HierarchyStamp();
        for (int cs : b.colliders)
            colliders_[cs].seen = colliders_[cs].comp->transform().HierarchyStamp();
    }
}

// ------------------------------------------------------------ bodies

btRigidBody* PhysicsWorld::Prepare(Rigidbody& rb) {
    const int s = rb.slot_;
    if (s < 0) return nullptr;
    BodyEntry& b = bodies_[s];
    if (!(settingsOf(rb) == b.applied)) markDirty(s);
    flush();
    return b.body.get();
}

bool PhysicsWorld::IsDynamic(const Rigidbody& rb) const {
    return rb.slot_ >= 0 && bodies_[rb.slot_].body && !bodyKinematic(bodies_[rb.slot_]);
}

Vec3 PhysicsWorld::CenterOfMass(const Rigidbody& rb) const {
    if (rb.slot_ < 0 || !bodies_[rb.slot_].body) return rb.transform().Position();
    return FromBt(bodies_[rb.slot_].body->getCenterOfMassPosition());
}

float PhysicsWorld::DistanceTo(const Rigidbody& rb, const Vec3& p) const {
    float best = -1.0f;
    if (rb.slot_ >= 0) {
        for (int cs : bodies_[rb.slot_].colliders) {
            const float d = glm::length(ClosestPoint(ComputeGeometry(*colliders_[cs].comp), p) - p);
            if (best < 0.0f || d < best) best = d;
        }
    }
    return best >= 0.0f ? best : glm::length(CenterOfMass(rb) - p);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    bt_->setGravity(ToBt(g));
    // Bullet leaves sleeping bodies on the old gravity.
    for (BodyEntry& b : bodies_) {
        if (b.alive && b.body && b.applied.useGravity && !bodyKinematic(b))
            b.body->setGravity(ToBt(g));
    }
}

// ------------------------------------------------------------ queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius) const {
    std::vector<std::pair<std::uint64_t, Collider*>> found;
    const float r2 = radius * radius;
    for (const ColliderEntry& e : colliders_) {
        if (!e.alive) continue;
        Collider* c = e.comp;
        if (Doomed(*c)) continue;
        const Vec3 d = ClosestPoint(ComputeGeometry(*c), center) - center;
        if (glm::dot(d, d) <= r2) found.emplace_back(e.seq, c);
    }
    std::sort(found.begin(), found.end());
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (const auto& [seq, c] : found) out.push_back(c);
    return out;
}

}  // namespace engine

#pragma once
// The physics module of a World: the Bullet world behind the engine's
// colliders and rigid bodies, its fixed step, and the contact and trigger
// events read from it after each step. Private to the engine.
//
// How the engine's objects map onto Bullet:
// - a rigid body is one btRigidBody whose compound shape holds the solid
//   colliders attached to it (or whose shape is its one collider's, when that
//   sits at the centre of mass); its Bullet origin is its centre of mass;
// - a static collider, and a trigger attached to a body, is a
//   btCollisionObject of its own (a body's triggers follow the body);
// - broadphase groups keep out pairs that can never raise an event (static
//   with static, kinematic with kinematic or static unless a trigger is
//   involved), so Bullet never looks at them;
// - pairs that involve a trigger are tested by a boolean overlap query of our
//   own (no contact manifold); solid pairs go through Bullet's narrowphase and
//   their manifolds are read after the step.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BulletGlue.h"
#include "BulletPatches.h"
#include "Geometry.h"
#include "PairCache.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace engine {

class PhysicsWorld final : public WorldModule {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(World& w) { return w.Module<PhysicsWorld>(); }
    static PhysicsWorld* Find(World& w) { return w.FindModule<PhysicsWorld>(); }

    void FixedStep(float dt) override;

    // ---- components (called from their enable and disable callbacks)
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    // A setting of C (or RB) changed: it is looked at again at the next step.
    void Changed(const Collider& c);
    void Changed(const Rigidbody& rb);

    // ---- bodies
    // Applies pending changes and returns the simulated body of RB, or null
    // when RB is not simulated.
    btRigidBody* Prepare(Rigidbody& rb);
    // Dynamic: simulated, not kinematic and not left inert on a static object.
    bool IsDynamic(const Rigidbody& rb) const;
    Vec3 CenterOfMass(const Rigidbody& rb) const;
    // Distance from P to the nearest enabled collider of RB (to its centre of
    // mass when it has none).
    float DistanceTo(const Rigidbody& rb, const Vec3& p) const;

    // ---- queries
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius) const;
    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // The nearest enabled rigid body on OBJ or its ancestors.
    static Rigidbody* NearestBody(const GameObject& obj);
    // C, its object or an ancestor is to be destroyed at the end of the frame.
    static bool Doomed(const Component& c);
    // The same, answered at once while the world has no destruction waiting.
    bool doomed(const Component& c) const;

private:
    // A registered collider. COMP stays valid while the entry is alive: a
    // collider is unregistered (its disable callback) before it goes away.
    // What the trigger test of a pair reads of it (its generation and
    // dimensions) comes first, in one cache line, with what each step looks
    // at first; what a step compares with the component follows.
    struct alignas(64) ColliderEntry {
        Collider* comp = nullptr;
        Transform* tf = nullptr;  // the component's, which it keeps for life
        std::uint32_t gen = 0;  // changes at each registration
        bool alive = false;
        bool queued = false;  // waiting in resolveQueue_
        bool placed = false;  // attached to BODY (or static) as TRIGGER says
        bool trigger = false;
        bool onBodyObject = false;  // attached, on the body's own object
        ShapeDims dims;             // what btShape was made from
        ColliderShape shape;  // as last read from the component
        Vec3 center{0.0f};
        int body = -1;          // the body it belongs to, or -1 for static scenery
        std::uint64_t seq = 0;  // registration order
        btTransform local = btTransform::getIdentity();  // in the body object's frame (attached)
        Vec3 scale{1.0f};  // the object's lossy scale when LOCAL was taken
        std::unique_ptr<btConvexShape> btShape;
        std::unique_ptr<btCollisionObject>
            object;              // static collider, or trigger attached to a body
        std::uint64_t seen = 0;  // hierarchy stamp last synced
    };

    struct BodySettings {
        float mass = 1.0f;
        bool useGravity = true;
        bool kinematic = false;
        bool freezeRotation = false;
        float drag = 0.0f;
        float angularDrag = 0.0f;
        bool operator==(const BodySettings&) const = default;
    };

    // What each step reads of a moved body comes first, in one cache line;
    // the rest is read when the body is rebuilt or its events delivered.
    struct alignas(64) BodyEntry {
        Transform* tf = nullptr;  // the component's
        std::unique_ptr<btRigidBody> body;
        btBroadphaseProxy* proxy = nullptr;  // the body's, while it is in the world
        std::uint64_t seen = 0;
        Vec3 com{0.0f};  // centre of mass in the object's own (unscaled) frame
        physics_glue::ShapeBounds bounds;  // how its shape's bounds follow its pose
        physics_glue::BoundsKind boundsKind = physics_glue::BoundsKind::AskShape;
        bool alive = false;
        bool dirty = false;  // waiting in dirtyBodies_
        bool inert = false;  // added to a static object: never moves
        bool awake = false;  // dynamic and awake when the step began
        bool kinematic = false;  // placed by us, as bodyKinematic said at the last rebuild
        bool hasSolids = false;  // solids is not empty (as of the last rebuild)
        bool hasTriggers = false;  // some of its colliders are triggers (the same)

        Rigidbody* comp = nullptr;  // valid while alive, as for colliders
        std::uint32_t gen = 0;
        std::unique_ptr<btCompoundShape> compound;  // null when one collider is the shape
        int shapeCollider = -1;                     // that collider's slot (solids[0]), or -1
        std::vector<int> colliders;                 // attached, solid and trigger, in attach order
        std::vector<int> solids;                    // compound child index -> collider slot
        BodySettings applied;
    };

    // Two touching colliders, lower slot first.
    struct PairKey {
        std::uint32_t a = 0, ga = 0, b = 0, gb = 0;
        std::uint32_t trigger = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Touch {
        PairKey key;
        std::uint32_t first = 0, count = 0;  // contact points in points_, seen from A
    };
    struct Event {
        enum class Kind { Enter, Stay, Exit } kind;
        PairKey key;
        std::uint32_t touchBegin = 0, touchEnd = 0;  // touches_ of this pair (none for Exit)
    };
    class Dispatcher;
    class PairFilter;

    // registration and rebuilding
    int allocCollider();
    int allocBody();
    void queueResolve(int slot);
    void markDirty(int body);
    void flush();
    void resolve(int slot);
    void detach(ColliderEntry& e);
    void rebuild(int body);
    void placeStatic(int slot);
    void removeObject(btCollisionObject* o, bool wake);
    void wakeAround(const btCollisionObject& o);
    void refreshShape(ColliderEntry& e, const ColliderGeometry& g);
    bool bodyKinematic(const BodyEntry& b) const;
    static BodySettings settingsOf(const Rigidbody& rb);
    // E's pose in the frame of the body object at BODYT (unscaled).
    btTransform localPose(const ColliderEntry& e, const Transform& bodyT) const;

    // the step
    void syncColliders();
    void rebalanceStaticTree();
    void takeMoved();
    void markCollider(std::uint32_t slot, std::uint8_t why);
    void clearMoved();
    void syncBodies();
    void followTriggers(const BodyEntry& b);
    void placeBounds(btCollisionObject& o);
    void placeBounds(btBroadphaseProxy* proxy, btVector3 lo, btVector3 hi);
    void writeBack();
    void collectContacts();
    void buildEvents();
    void deliver();
    bool deliverSide(const Event& ev, bool sideA);
    // The callback bit (EventCallbacks) of an event of KIND.
    static std::uint8_t CallbackOf(Event::Kind kind, bool trigger);
    bool pairAlive(const PairKey& k) const;
    static bool IsPhysicsComponent(const Component& c);
    // Called by the narrowphase for a pair where one side is a trigger.
    void TestTriggerPair(const btCollisionObject* a, const btCollisionObject* b);
    // Asks ahead for what TestTriggerPair reads of OBJECT (a Bullet
    // object's client pointer), in two stages, 0 first.
    void prefetchParts(const void* object, int stage) const;
    // A touch between collider slots SA and SB this step; P (seen from SA's
    // side as Bullet's body 0) for contacts.
    void record(int sa, int sb, bool trigger, const btManifoldPoint* p);
    int colliderOf(const btCollisionObject& o, int childIndex) const;
    template <class Fn>
    void forEachPart(const btCollisionObject& o, Fn&& fn) const;

    World& world_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;  // a Dispatcher
    std::unique_ptr<PairCache> pairs_;  // the broadphase's, outliving it
    std::unique_ptr<bullet_patches::Broadphase> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;  // a PairFilter
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> bt_;  // with our patches (BulletPatches.h)

    std::vector<ColliderEntry> colliders_;
    // What event delivery checks, kept small: the registered collider of each
    // slot and its generation (0 for a free slot). Registered means enabled
    // on an active object: disabling and deactivating unregister.
    struct LiveCollider {
        Collider* comp = nullptr;
        std::uint32_t gen = 0;
    };
    std::vector<LiveCollider> liveColliders_;
    std::vector<int> freeColliders_;
    std::vector<BodyEntry> bodies_;
    std::vector<int> freeBodies_;
    // The slots of the dynamic bodies, in order: the per-step passes over
    // dynamic bodies walk these, not every body.
    std::vector<int> dynamic_;
    void setDynamic(int slot, bool dynamic);
    std::uint64_t nextSeq_ = 1;
    std::uint64_t epoch_ = 0;  // counts unregistrations: events delivered since may be stale
    std::vector<int> resolveQueue_;
    std::vector<int> dirtyBodies_;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;  // freed after a flush

    // The colliders and bodies registered on one watched transform: a step
    // looks only at those on transforms that moved since the last one.
    // Slots in registration order, the first two colliders and the first
    // body kept inline, in half a cache line: a step reads the watch of
    // every moved transform, and most carry one collider and at most one
    // body.
    class alignas(32) Watch {
    public:
        bool empty() const { return colliders_ == 0 && bodies_ == 0; }
        void addCollider(int slot) {
            if (colliders_ < 2) {
                collider_[colliders_] = slot;
            } else {
                more().colliders.push_back(slot);
            }
            ++colliders_;
        }
        void addBody(int slot) {
            if (bodies_ < 1) {
                body_ = slot;
            } else {
                more().bodies.push_back(slot);
            }
            ++bodies_;
        }
        // Remove SLOT where it is listed; the others keep their order.
        void eraseCollider(int slot);
        void eraseBody(int slot);
        template <class Fn>
        void forEachCollider(Fn&& fn) const {
            for (std::uint32_t i = 0; i < colliders_ && i < 2; ++i) fn(collider_[i]);
            if (colliders_ > 2)
                for (int s : more_->colliders) fn(s);
        }
        template <class Fn>
        void forEachBody(Fn&& fn) const {
            if (bodies_ > 0) fn(body_);
            if (bodies_ > 1)
                for (int s : more_->bodies) fn(s);
        }

    private:
        struct More {
            std::vector<int> colliders, bodies;  // past the inline ones
        };
        More& more() {
            if (!more_) more_ = std::make_unique<More>();
            return *more_;
        }
        int collider_[2] = {-1, -1};
        int body_ = -1;
        std::uint32_t colliders_ = 0, bodies_ = 0;
        std::unique_ptr<More> more_;
    };
    Watch& watchOf(Transform& t);
    void unwatchIfIdle(Transform& t);
    std::vector<Watch> watches_;
    std::vector<std::uint32_t> freeWatches_;
    // What sits on the transforms moved since the last step, and the
    // colliders whose settings changed, by slot (marks and the slots marked,
    // to clear them again).
    // By collider slot: 1 when it is carried by the body on its own object,
    // so that only a change of scale or of its settings can change it.
    std::vector<std::uint8_t> carried_;
    std::uint64_t scaleEpoch_ = 0;               // Transform::ScaleEpoch() at the last step
    static constexpr std::uint8_t kMoved = 1;    // its transform moved
    static constexpr std::uint8_t kChanged = 2;  // a setting changed
    std::vector<std::uint8_t> movedCollider_;    // kMoved | kChanged
    std::vector<std::uint8_t> movedBody_;
    std::vector<std::uint32_t> movedColliderSlots_;
    std::vector<std::uint32_t> movedBodySlots_;

    // Leaves in Bullet's tree of resting objects when it was last rebalanced.
    int balancedLeaves_ = 0;
    static constexpr int kRebalanceMinLeaves = 256;
    static constexpr int kRebalanceGroup = 8;
    static constexpr std::size_t kPrefetch = 16;  // entries ahead in the per-step passes
    // Where a Bullet object counts the updates of its world pose (Bullet
    // 3.24's layout; asking ahead elsewhere only costs the time).
    static constexpr std::size_t kUpdateRevisionAt = 352;
    static constexpr std::size_t kStage = 4;  // entries between the stages of a chained prefetch

    // per-step scratch, kept to avoid allocation
    std::vector<Touch> touches_;
    std::vector<ContactPoint> points_;
    std::vector<PairKey> previous_;
    std::vector<PairKey> current_;
    std::vector<Event> events_;
    std::vector<std::pair<int, int>> writeOrder_;
    std::vector<Handle<Component>> recipients_;
    Collision hit_;
};

}  // namespace engine

#pragma once
// Rigid-body physics: colliders, rigid bodies, contact and trigger events,
// and the sphere overlap query.
//
// - A collider (box, sphere, capsule) on an object without a rigid body is
//   static scenery; it still follows its transform when game code moves it.
// - A rigid body simulates its own object. Colliders on its object and on
//   descendants without a body of their own belong to it (attachedRigidbody).
//   A dynamic body writes its pose back to its transform after each physics
//   step; a kinematic body follows its transform; a dynamic body whose
//   transform game code moves is teleported there (keeping its velocity).
// - Each physics step ends with its events, delivered after the step to the
//   enabled components of both objects (and of the body's object when the
//   collider sits on a child of it): OnCollisionEnter / Stay / Exit when two
//   colliders touch and at least one has a dynamic body; OnTriggerEnter /
//   Stay / Exit when one is a trigger and at least one has a body (kinematic
//   counts). A collider that is disabled, deactivated or destroyed while
//   touching sends no end event; one destroyed (or on an object destroyed)
//   in a callback gets no further events from then on.
// - What an event tells: Collision::collider and rigidbody are the other
//   collider and the body it belongs to; gameObject is that body's object for
//   a contact (the collider may sit on a child of it) and the collider's own
//   object for a trigger event. Contact points face the receiver: the normal
//   points from the other collider towards this one. Trigger events carry no
//   contact points. In a step, enters come first, then persists, then ends.
// - Only real touches count: contact points at most 5 mm apart, trigger
//   volumes by an exact overlap test of the two shapes.
//
// The simulation underneath is private to the engine; game code sees only
// what this header declares.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, applied over the next physics step
    Acceleration,    // metres per second squared over the next step, whatever the mass
    Impulse,         // newton-seconds, at once: the velocity changes by impulse / mass
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Physics holds a collider to this many metres across along any axis, its
// object's scale included: Bullet loses contacts with larger shapes (a ball
// dropped on a box 10^7 m wide falls through it; on one 10^6 m wide it
// drifts metres aside). Sizes below 1 mm are held to 1 mm.
inline constexpr float kMaxColliderSpan = 10000.0f;

// What a collider describes, in its object's own space before scaling.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1.0f};      // box: full edge lengths
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: end to end, caps included
    int direction = 1;    // capsule axis: 0 = x, 1 = y, 2 = z
    bool operator==(const ColliderShape&) const = default;
};

namespace detail {
// Sets FIELD to VALUE; true when that changed it.
template <class T>
bool Replace(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace detail

// A collider's settings are read through accessors and changed through
// setters, so that physics looks again only at colliders that changed (or
// moved) since its last step; a change takes effect at the next step.
class Collider : public Component {
    WF_COMPONENT(Collider, Component)
public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const Vec3& center() const { return center_; }  // in the object's own space
    void SetCenter(const Vec3& center);

    // The body this collider belongs to: the nearest rigid body on its own
    // object or an ancestor, or nullptr for static scenery.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to P (P itself when inside), in
    // world space, from the current transforms.
    Vec3 ClosestPoint(const Vec3& p) const;
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    // A collider that spans more than kMaxColliderSpan with its object's
    // scale (physics holds it to that span).
    std::string SceneDataProblem() const override;

protected:
    // Tells physics that a setting changed.
    void Changed();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    int slot_ = -1;  // entry in the physics world while enabled on an active object
};

class BoxCollider final : public Collider {
    WF_COMPONENT(BoxCollider, Collider)
public:
    const Vec3& size() const { return size_; }  // full edge lengths
    void SetSize(const Vec3& size);
    ColliderShape Shape() const override;

private:
    Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
    WF_COMPONENT(SphereCollider, Collider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
    WF_COMPONENT(CapsuleCollider, Collider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }  // end to end; below 2 × radius it is a sphere
    void SetHeight(float height);
    // The axis: 0 = x, 1 = y, 2 = z (others log an error and use y).
    int direction() const { return direction_; }
    void SetDirection(int direction);
    ColliderShape Shape() const override;
    void OnEnable() override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A body added to an object whose isStatic flag is set stays inert (it
// neither moves nor takes forces) and logs an error: clear the flag first.
// Without colliders a body still falls; it touches nothing. An object has
// one body: a scene file that gives it two does not load.
class Rigidbody final : public Component {
    WF_COMPONENT(Rigidbody, Component)
public:
    // Settings changed through these setters take effect at the next physics
    // step (or at once, when the body is asked about its motion first);
    // SetKinematic applies at once.
    float mass() const { return mass_; }
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool on);
    // Linear velocity loses drag × dt of itself each second.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);
    // Where the body's mass is centred, in world space.
    Vec3 worldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();

    // Kinematic bodies (and bodies left inert on a static object) ignore forces.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from CENTER when its nearest collider point lies
    // within RADIUS: strength POWER × (1 − d / RADIUS) along the direction
    // from CENTER − (0, UPWARDS, 0) to the centre of mass. A radius of 0 or
    // less pushes at full strength whatever the distance.
    void AddExplosionForce(float power, const Vec3& center, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    std::string SceneDataProblem() const override;

private:
    friend class PhysicsWorld;
    // Tells physics that a setting changed.
    void Changed();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    int slot_ = -1;
    // The body's motion while it is not simulated (not yet enabled, or
    // removed): taken over when it is, kept when it stops.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
};

namespace Physics {

// World gravity, metres per second squared; (0, -9.81, 0) by default.
Vec3 gravity();
void SetGravity(const Vec3& g);

// The enabled colliders on active objects (triggers included) that touch or
// lie inside the sphere, in the order they were enabled. Exact per shape,
// from the current transforms. The pointers are valid until destruction
// takes effect at the end of the frame; keep handles across frames.
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius);

}  // namespace Physics

}  // namespace engine

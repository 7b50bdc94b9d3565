/*
 * Gives scene objects a body that forces and velocities act on, while the Bullet body itself stays
 * owned by the world's physics module. Reads and pushes first go through Simulated(), which
 * applies pending changes, so they see a body that matches the current settings. With no simulated
 * body, velocities live in the component's own fields instead. Mass, gravity, drag and
 * rotation-freeze setters store the value and queue the body for another look. Pushes on a body
 * that is simulated but not dynamic are dropped without an error.
 */
#include "BulletGlue.h"
#include "PhysicsWorld.h"
#include "engine/Physics.h"

namespace engine {

using namespace physics_glue;

WF_REFLECT(Rigidbody) {
    r.property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
    r.property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
    r.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic);
    // Another name for isKinematic; scripts use either.
    r.property("kinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic);
    r.property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation);
    r.property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
    r.property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
    r.property<Vec3>(
        "velocity", [](const Rigidbody& b) { return b.velocity(); },
        [](Rigidbody& b, const Vec3& v) { b.SetVelocity(v); });
    r.property<Vec3>(
        "angularVelocity", [](const Rigidbody& b) { return b.angularVelocity(); },
        [](Rigidbody& b, const Vec3& w) { b.SetAngularVelocity(w); });
    // No setter is given: scripts can read the sleep state and call WakeUp, but cannot assign it.
    r.property<bool>(
        "sleeping", [](const Rigidbody& b) { return b.IsSleeping(); }, nullptr);
    r.op("WakeUp", &Rigidbody::WakeUp);
}

namespace {

// The simulated body of RB, with pending changes applied; null while RB is
// not simulated (disabled, on an inactive object, or not created yet).
btRigidBody* Simulated(const Rigidbody& rb, PhysicsWorld*& physics) {
    // PHYSICS is written on every path, so callers may leave it uninitialised, and a non-null
    // result implies it is non-null too. The const_cast lets plain getters apply pending changes,
    // so even a read may rebuild the body.
    physics = PhysicsWorld::Find(rb.gameObject().world());
    return physics ? physics->Prepare(const_cast<Rigidbody&>(rb)) : nullptr;
}

}  // namespace

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(gameObject().world()).Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::Find(gameObject().world()))
        physics->Unregister(*this);
}

// Walks the components in order and stops at this one, so only a body listed after another reports
// a problem. With bodies A then B on one object, A returns an empty string and B the message.
std::string Rigidbody::SceneDataProblem() const {
    for (const auto& c : gameObject().Components()) {
        if (c.get() == this) return {};
        if (c && c->GetClass().IsA(Rigidbody::StaticClass()))
            return "a second Rigidbody: an object has one body, which its colliders belong to";
    }
    return {};
}

Vec3 Rigidbody::velocity() const {
    PhysicsWorld* physics;
    if (btRigidBody* b = Simulated(*this, physics)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    PhysicsWorld* physics;
    btRigidBody* b = Simulated(*this, physics);
    if (!b) {
        velocity_ = v;
    } else if (physics->IsDynamic(*this)) {
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not
        // moved, so it is activated first.
        b->activate(true);
        b->setLinearVelocity(ToBt(v));
    }
}

Vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* physics;
    if (btRigidBody* b = Simulated(*this, physics)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    PhysicsWorld* physics;
    btRigidBody* b = Simulated(*this, physics);
    if (!b) {
        angularVelocity_ = w;
    } else if (physics->IsDynamic(*this) && !freezeRotation_) {
        b->activate(true);
        b->setAngularVelocity(ToBt(w));
    }
}

void Rigidbody::Changed() {
    // A negative slot means the body is not registered, so there is no entry to mark.
    if (slot_ < 0) return;  // read afresh when it is registered
    if (PhysicsWorld* physics = PhysicsWorld::Find(gameObject().world())) physics->Changed(*this);
}

void Rigidbody::SetMass(float mass) {
    if (detail::Replace(mass_, mass)) Changed();
}

void Rigidbody::SetUseGravity(bool on) {
    if (detail::Replace(useGravity_, on)) Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    PhysicsWorld* physics;
    Simulated(*this, physics);
}

void Rigidbody::SetFreezeRotation(bool on) {
    if (detail::Replace(freezeRotation_, on)) Changed();
}

void Rigidbody::SetDrag(float drag) {
    if (detail::Replace(drag_, drag)) Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (detail::Replace(angularDrag_, drag)) Changed();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* physics;
    if (btRigidBody* b = Simulated(*this, physics)) return FromBt(b->getCenterOfMassPosition());
    return transform().Position();
}

// False for bodies that are not simulated, kinematic or inert, not just for those awake.
bool Rigidbody::IsSleeping() const {
    PhysicsWorld* physics;
    btRigidBody* b = Simulated(*this, physics);
    return b && physics->IsDynamic(*this) && !b->isActive();
}

void Rigidbody::WakeUp() {
    PhysicsWorld* physics;
    btRigidBody* b = Simulated(*this, physics);
    if (b && physics->IsDynamic(*this)) b->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    PhysicsWorld* physics;
    btRigidBody* b = Simulated(*this, physics);
    if (!b) {
        // Not simulated yet: an instant change waits for the body.
        const float m = mass_ > kMinMass ? mass_ : kMinMass;
        // Force and Acceleration need a step to act over, so they are lost here. An impulse of 10
        // on a mass of 2 adds 5 to the stored velocity; the floor on the mass avoids dividing by
        // zero.
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        if (mode == ForceMode::Impulse) velocity_ += force / m;
        return;
    }
    if (!physics->IsDynamic(*this)) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides forces by mass, so multiplying first cancels it: an acceleration of 2
            // on a mass of 5 is applied as a force of 10.
            b->applyCentralForce(ToBt(force) * b->getMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
            break;
    }
}

void Rigidbody::AddExplosionForce(float power, const Vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    PhysicsWorld* physics;
    btRigidBody* b = Simulated(*this, physics);
    // Unlike AddForce, nothing is stored for a body that is not simulated yet.
    if (!b || !physics->IsDynamic(*this)) return;
    float strength = power;
    if (radius > 0.0f) {
        // Falloff is linear from the nearest collider, not the centre of mass: power 100, radius
        // 10 and distance 4 give 60. A radius of zero or less skips it and applies full power at
        // any distance.
        const float d = physics->DistanceTo(*this, center);
        if (d > radius) return;
        strength = power * (1.0f - d / radius);
    }
    const Vec3 com = FromBt(b->getCenterOfMassPosition());
    // Lowering the origin tilts the push upwards without changing its strength. With the centre of
    // mass 3 to the side at equal height and a modifier of 4, the direction is 0.6 sideways and
    // 0.8 up.
    const Vec3 from = center - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 dir = com - from;
    const float len = glm::length(dir);
    // A blast centred on the body has no direction to normalise, so it pushes straight up.
    dir = len > 1e-6f ? dir / len : math::kUp;
    AddForce(dir * strength, mode);
}

}  // namespace engine

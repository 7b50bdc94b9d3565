#include "BulletGlue.h"
#include "PhysicsWorld.h"
#include "engine/Physics.h"

namespace engine {

using namespace physics_glue;

WF_REFLECT(Rigidbody) {
    r.property<float>(
        "mass", [](const Rigidbody& b) { return b.mass(); },
        [](Rigidbody& b, const float& v) { b.SetMass(v); });
    r.property<bool>(
        "useGravity", [](const Rigidbody& b) { return b.useGravity(); },
        [](Rigidbody& b, const bool& v) { b.SetUseGravity(v); });
    r.property<bool>(
        "isKinematic", [](const Rigidbody& b) { return b.isKinematic(); },
        [](Rigidbody& b, const bool& v) { b.SetKinematic(v); });
    // Another name for isKinematic; scripts use either.
    r.property<bool>(
        "kinematic", [](const Rigidbody& b) { return b.isKinematic(); },
        [](Rigidbody& b, const bool& v) { b.SetKinematic(v); });
    r.property<bool>(
        "freezeRotation", [](const Rigidbody& b) { return b.freezeRotation(); },
        [](Rigidbody& b, const bool& v) { b.SetFreezeRotation(v); });
    r.property<float>(
        "drag", [](const Rigidbody& b) { return b.drag(); },
        [](Rigidbody& b, const float& v) { b.SetDrag(v); });
    r.property<float>(
        "angularDrag", [](const Rigidbody& b) { return b.angularDrag(); },
        [](Rigidbody& b, const float& v) { b.SetAngularDrag(v); });
    r.property<Vec3>(
        "velocity", [](const Rigidbody& b) { return b.velocity(); },
        [](Rigidbody& b, const Vec3& v) { b.SetVelocity(v); });
    r.property<Vec3>(
        "angularVelocity", [](const Rigidbody& b) { return b.angularVelocity(); },
        [](Rigidbody& b, const Vec3& w) { b.SetAngularVelocity(w); });
    r.property<bool>(
        "sleeping", [](const Rigidbody& b) { return b.IsSleeping(); }, nullptr);
    r.op("WakeUp", &Rigidbody::WakeUp);
}

namespace {

// The simulated body of RB, with pending changes applied; null while RB is
// not simulated (disabled, on an inactive object, or not created yet).
btRigidBody* Simulated(const Rigidbody& rb, PhysicsWorld*& physics) {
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
    if (slot_ < 0) return;  // read afresh when it is registered
    if (PhysicsWorld* physics = PhysicsWorld::Find(gameObject().world())) physics->Changed(*this);
}

void Rigidbody::SetMass(float mass) {
    if (mass == mass_) return;
    mass_ = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    PhysicsWorld* physics;
    Simulated(*this, physics);
}

void Rigidbody::SetFreezeRotation(bool on) {
    if (on == freezeRotation_) return;
    freezeRotation_ = on;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    if (drag == drag_) return;
    drag_ = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (drag == angularDrag_) return;
    angularDrag_ = drag;
    Changed();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* physics;
    if (btRigidBody* b = Simulated(*this, physics)) return FromBt(b->getCenterOfMassPosition());
    return transform().Position();
}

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
    if (!b || !physics->IsDynamic(*this)) return;
    float strength = power;
    if (radius > 0.0f) {
        const float d = physics->DistanceTo(*this, center);
        if (d > radius) return;
        strength = power * (1.0f - d / radius);
    }
    const Vec3 com = FromBt(b->getCenterOfMassPosition());
    const Vec3 from = center - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 dir = com - from;
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : math::kUp;
    AddForce(dir * strength, mode);
}

}  // namespace engine

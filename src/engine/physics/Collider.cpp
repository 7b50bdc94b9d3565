#include "Geometry.h"
#include "PhysicsWorld.h"
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(Collider) {
    r.property("isTrigger", &Collider::isTrigger, &Collider::SetTrigger);
    r.property("center", &Collider::center, &Collider::SetCenter);
    r.property<Handle<Rigidbody>>(
        "attachedRigidbody",
        [](const Collider& c) { return Handle<Rigidbody>(c.attachedRigidbody()); }, nullptr);
}

void Collider::SetTrigger(bool trigger) {
    if (detail::Replace(isTrigger_, trigger)) Changed();
}

void Collider::SetCenter(const Vec3& center) {
    if (detail::Replace(center_, center)) Changed();
}

void Collider::Changed() {
    if (slot_ < 0) return;  // read afresh when it is registered
    if (PhysicsWorld* physics = PhysicsWorld::Find(gameObject().world())) physics->Changed(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return PhysicsWorld::NearestBody(gameObject());
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    return engine::ClosestPoint(ComputeGeometry(*this), p);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(gameObject().world()).Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::Find(gameObject().world()))
        physics->Unregister(*this);
}

}  // namespace engine

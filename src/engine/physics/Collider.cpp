#include "Geometry.h"
#include "PhysicsWorld.h"
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(Collider) {
    r.field("isTrigger", &Collider::isTrigger);
    r.field("center", &Collider::center);
    r.property<Handle<Rigidbody>>(
        "attachedRigidbody",
        [](const Collider& c) { return Handle<Rigidbody>(c.attachedRigidbody()); }, nullptr);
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

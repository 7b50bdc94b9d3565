/*
 * Keeps the physics world in step with a collider component. Enabling registers it and disabling
 * unregisters it; in between, a setter that replaced its value goes through Changed, which reaches
 * the world only while the collider holds a slot. Changed and OnDisable look the world up with
 * Find and do nothing when it returns null.
 */
#include "Geometry.h"
#include "PhysicsWorld.h"
#include "engine/NumberText.h"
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

std::string Collider::SceneDataProblem() const {
    const ColliderShape shape = Shape();
    const Vec3 scale = LossyScale(transform());
    const float span = Span(shape, scale);
    // An empty string means no problem. A NaN span compares false here, so it is reported along
    // with the oversized ones.
    if (span <= kMaxColliderSpan) return {};
    const char* field = "size";
    if (shape.kind == ColliderShape::Kind::Sphere) field = "radius";
    if (shape.kind == ColliderShape::Kind::Capsule) {
        const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
        // The same product Span takes its maximum from, so the field named is the one that gave
        // the span: radius 2 and height 3 at unit scale span 4, and 3 < 4 points to the radius. A
        // tie names the height.
        field = std::fabs(shape.height) * scale[axis] >= span ? "height" : "radius";
    }
    return GetClass().name + " '" + field + "' spans " + NumberText(span) +
           " m with its object's scale; a collider spans at most " +
           NumberText(kMaxColliderSpan) + " m (physics loses contacts with larger ones)";
}

void Collider::OnDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::Find(gameObject().world()))
        physics->Unregister(*this);
}

}  // namespace engine

/*
 * Holds a capsule's radius, height and axis number and packs them into a ColliderShape. An axis
 * outside 0 to 2 is kept as set, logged on enabling, and replaced by y only in the shape handed
 * out.
 */
#include "engine/Log.h"
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(CapsuleCollider) {
    r.property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    r.property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    r.property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float radius) {
    if (detail::Replace(radius_, radius)) Changed();
}

void CapsuleCollider::SetHeight(float height) {
    if (detail::Replace(height_, height)) Changed();
}

void CapsuleCollider::SetDirection(int direction) {
    if (detail::Replace(direction_, direction)) Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    // With direction_ at 5 the shape gets 1, while the member keeps 5 for OnEnable to report.
    s.direction = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    return s;
}

void CapsuleCollider::OnEnable() {
    if (direction_ < 0 || direction_ > 2) {
        log::Error(gameObject().Path() + ": CapsuleCollider direction " +
                   std::to_string(direction_) +
                   " is not 0 (x), 1 (y) or 2 (z); the capsule stands along y");
    }
    // Runs after a bad direction too, since the base class does the registering with physics.
    Collider::OnEnable();
}

}  // namespace engine

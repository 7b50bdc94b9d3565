#include "engine/Log.h"
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(CapsuleCollider) {
    r.property<float>(
        "radius", [](const CapsuleCollider& c) { return c.radius(); },
        [](CapsuleCollider& c, const float& v) { c.SetRadius(v); });
    r.property<float>(
        "height", [](const CapsuleCollider& c) { return c.height(); },
        [](CapsuleCollider& c, const float& v) { c.SetHeight(v); });
    r.property<int>(
        "direction", [](const CapsuleCollider& c) { return c.direction(); },
        [](CapsuleCollider& c, const int& v) { c.SetDirection(v); });
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    Changed();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction == direction_) return;
    direction_ = direction;
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    return s;
}

void CapsuleCollider::OnEnable() {
    if (direction_ < 0 || direction_ > 2) {
        log::Error(gameObject().Path() + ": CapsuleCollider direction " +
                   std::to_string(direction_) +
                   " is not 0 (x), 1 (y) or 2 (z); the capsule stands along y");
    }
    Collider::OnEnable();
}

}  // namespace engine

#include "engine/Log.h"
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(CapsuleCollider) {
    r.field("radius", &CapsuleCollider::radius);
    r.field("height", &CapsuleCollider::height);
    r.field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction >= 0 && direction <= 2 ? direction : 1;
    return s;
}

void CapsuleCollider::OnEnable() {
    if (direction < 0 || direction > 2) {
        log::Error(gameObject().Path() + ": CapsuleCollider direction " +
                   std::to_string(direction) +
                   " is not 0 (x), 1 (y) or 2 (z); the capsule stands along y");
    }
    Collider::OnEnable();
}

}  // namespace engine

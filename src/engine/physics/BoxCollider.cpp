#include "engine/Physics.h"

namespace engine {

WF_REFLECT(BoxCollider) {
    r.property<Vec3>(
        "size", [](const BoxCollider& c) { return c.size(); },
        [](BoxCollider& c, const Vec3& v) { c.SetSize(v); });
}

void BoxCollider::SetSize(const Vec3& size) {
    if (size == size_) return;
    size_ = size;
    Changed();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

}  // namespace engine

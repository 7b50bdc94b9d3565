/*
 * Stores a box's full edge lengths, calls Changed() from the setter, and packs them into a
 * ColliderShape.
 */
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(BoxCollider) {
    r.property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (detail::Replace(size_, size)) Changed();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

}  // namespace engine

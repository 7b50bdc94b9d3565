#include "engine/Physics.h"

namespace engine {

WF_REFLECT(BoxCollider) {
    r.field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

}  // namespace engine

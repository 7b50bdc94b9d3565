#include "engine/Physics.h"

namespace engine {

WF_REFLECT(SphereCollider) {
    r.field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

}  // namespace engine

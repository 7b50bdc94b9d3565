/*
 * Holds a sphere collider's radius, exposes it to reflection and builds a ColliderShape from it on
 * request.
 */
#include "engine/Physics.h"

namespace engine {

WF_REFLECT(SphereCollider) {
    // Reflected writes go through SetRadius, so they can reach Changed() as direct calls do.
    r.property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float radius) {
    if (detail::Replace(radius_, radius)) Changed();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace engine

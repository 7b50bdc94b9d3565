#pragma once
// Exact boolean overlap of two placed collider shapes (touching counts),
// for trigger volumes: boxes by separating axes, spheres and capsules as
// swept spheres around a segment.
#include <glm/mat3x3.hpp>

#include "Geometry.h"

namespace engine {

struct PlacedShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // columns: the shape's own x, y, z axes in world space
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    Vec3 segment{0.0f};  // capsule: from the centre to one cap centre
};

// DIMS gives the size; the pose is CENTER and AXES.
PlacedShape Place(const ShapeDims& dims, const Vec3& center, const glm::mat3& axes);

bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b);

// Squared distance from the segment P..Q to the box [-H, H] (box space).
float SegmentBoxDistance2(const Vec3& p, const Vec3& q, const Vec3& h);
// Squared distance between segments P1..Q1 and P2..Q2.
float SegmentSegmentDistance2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2);

}  // namespace engine

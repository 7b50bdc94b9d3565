#pragma once
// Collider shapes in world space: the dimensions after object scale, the
// pose, and exact closest-point tests. Shared by the Bullet shapes and by the
// queries that read the current transforms (sphere overlap, explosions).
#include "engine/Object.h"
#include "engine/Physics.h"

namespace engine {

// A collider's dimensions without its pose: what physics keeps of each
// collider to make and test its shape.
struct ShapeDims {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    int axis = 1;            // capsule axis in the object's own space
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfSegment = 0.0f;
    bool operator==(const ShapeDims&) const = default;
};

struct ColliderGeometry {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 center{0.0f};          // world
    Quat rotation{1, 0, 0, 0};  // world
    Vec3 halfExtents{0.5f};     // box
    float radius = 0.5f;        // sphere, capsule
    float halfSegment = 0.0f;   // capsule: half the distance between the cap centres
    int axis = 1;               // capsule axis in the object's own space

    ShapeDims Dims() const { return ShapeDims{kind, axis, halfExtents, radius, halfSegment}; }
    // Same dimensions (the pose aside).
    bool SameSize(const ShapeDims& o) const { return Dims() == o; }
    bool SameSize(const ColliderGeometry& o) const { return SameSize(o.Dims()); }
};

// The product of the local scales up the hierarchy, as magnitudes (a rotated
// parent's scale is taken along the child's axes).
Vec3 LossyScale(const Transform& t);

// The shape's dimensions under LOSSYSCALE (the pose left at the origin),
// each held between 1 mm and kMaxColliderSpan across.
ColliderGeometry ComputeDims(const ColliderShape& shape, const Vec3& lossyScale);
// The shape's largest extent end to end under LOSSYSCALE, as written (not
// held to kMaxColliderSpan; infinite or NaN when the numbers overflow).
float Span(const ColliderShape& shape, const Vec3& lossyScale);
// The collider's shape placed by its object's current transform.
ColliderGeometry ComputeGeometry(const ColliderShape& shape, const Vec3& center,
                                 const Transform& t);
ColliderGeometry ComputeGeometry(const Collider& c);

// The point of G nearest to P (P itself when inside).
Vec3 ClosestPoint(const ColliderGeometry& g, const Vec3& p);
float Volume(const ShapeDims& d);
inline float Volume(const ColliderGeometry& g) { return Volume(g.Dims()); }

}  // namespace engine

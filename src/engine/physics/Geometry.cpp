/*
 * Turns a collider's authored shape and its object's scale into world-space dimensions, and
 * answers closest-point and volume questions about the result. ComputeDims applies the scale and
 * holds the sizes in range; ComputeGeometry then adds the pose. ClosestPoint and Volume work on
 * those held sizes, while Span measures the shape unheld, so that oversized ones can be noticed.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinExtent = 1e-3f;  // shapes never collapse to nothing
// Half the span, because held works on half extents and radii, not on full widths.
constexpr float kMaxExtent = 0.5f * kMaxColliderSpan;
constexpr float kPi = 3.14159265358979f;

// A half extent held to kMinExtent..kMaxExtent (NaN to the least).
float held(float v) {
    return v > kMinExtent ? std::min(v, kMaxExtent) : kMinExtent;
}
}  // namespace

Vec3 LossyScale(const Transform& t) {
    return glm::abs(t.LossyScale());
}

ColliderGeometry ComputeDims(const ColliderShape& shape, const Vec3& s) {
    ColliderGeometry g;
    g.kind = shape.kind;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::abs(shape.size) * s * 0.5f;
            g.halfExtents = Vec3(held(half.x), held(half.y), held(half.z));
            break;
        }
        case ColliderShape::Kind::Sphere:
            g.radius = held(std::fabs(shape.radius) * std::max({s.x, s.y, s.z}));
            break;
        case ColliderShape::Kind::Capsule: {
            const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
            // The larger scale of the two axes across the capsule: for axis 1 these are 2 and 0.
            // The caps stay round under uneven scale.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            g.axis = axis;
            g.radius = held(std::fabs(shape.radius) * across);
            // Height counts the caps, so the radius comes off its half: height 2 and radius 0.5 at
            // unit scale leave 0.5. Height 0.8 would give -0.1 and is held to 0, which makes the
            // capsule a sphere. The upper bound keeps segment plus radius within kMaxExtent.
            g.halfSegment =
                std::min(std::max(0.0f, std::fabs(shape.height) * s[axis] * 0.5f - g.radius),
                         kMaxExtent - g.radius);
            break;
        }
    }
    return g;
}

float Span(const ColliderShape& shape, const Vec3& s) {
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 full = glm::abs(shape.size) * s;
            return std::max({full.x, full.y, full.z});
        }
        case ColliderShape::Kind::Sphere:
            return 2.0f * std::fabs(shape.radius) * std::max({s.x, s.y, s.z});
        case ColliderShape::Kind::Capsule: {
            const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            return std::max(2.0f * std::fabs(shape.radius) * across,
                            std::fabs(shape.height) * s[axis]);
        }
    }
    return 0.0f;
}

ColliderGeometry ComputeGeometry(const ColliderShape& shape, const Vec3& center,
                                 const Transform& t) {
    ColliderGeometry g = ComputeDims(shape, LossyScale(t));
    g.center = t.TransformPoint(center);
    g.rotation = t.Rotation();
    return g;
}

ColliderGeometry ComputeGeometry(const Collider& c) {
    return ComputeGeometry(c.Shape(), c.center(), c.transform());
}

Vec3 ClosestPoint(const ColliderGeometry& g, const Vec3& p) {
    switch (g.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 local = glm::inverse(g.rotation) * (p - g.center);
            const Vec3 clamped = glm::clamp(local, -g.halfExtents, g.halfExtents);
            // An inside point is returned as it came, without the rounding of a trip through local
            // space; callers can compare the result with P.
            return clamped == local ? p : g.center + g.rotation * clamped;
        }
        case ColliderShape::Kind::Sphere: {
            const Vec3 d = p - g.center;
            const float len = glm::length(d);
            // The division is reached only when len exceeds the radius, so a point at the centre
            // never divides by zero.
            return len <= g.radius ? p : g.center + d * (g.radius / len);
        }
        case ColliderShape::Kind::Capsule: {
            Vec3 axis(0.0f);
            axis[g.axis] = 1.0f;
            const Vec3 dir = g.rotation * axis;
            // The nearest point on the segment between the cap centres; from there on the capsule
            // is treated as a sphere around that point.
            const float along =
                std::clamp(glm::dot(p - g.center, dir), -g.halfSegment, g.halfSegment);
            const Vec3 core = g.center + dir * along;
            const Vec3 d = p - core;
            const float len = glm::length(d);
            return len <= g.radius ? p : core + d * (g.radius / len);
        }
    }
    return p;
}

float Volume(const ShapeDims& g) {
    switch (g.kind) {
        case ColliderShape::Kind::Box:
            return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case ColliderShape::Kind::Sphere:
            return 4.0f / 3.0f * kPi * g.radius * g.radius * g.radius;
        case ColliderShape::Kind::Capsule:
            // A cylinder of length 2 * halfSegment plus the two caps, which make one whole sphere:
            // radius 0.5 and halfSegment 0.5 give about 1.31.
            return kPi * g.radius * g.radius * (2.0f * g.halfSegment + 4.0f / 3.0f * g.radius);
    }
    return 0.0f;
}

}  // namespace engine

#pragma once
// Small helpers between the engine's math and Bullet's, and the constants of
// our use of Bullet. Private to src/engine/physics.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "Geometry.h"

namespace engine::physics_glue {

// Broadphase groups. Masks admit only pairs that can raise an event: a
// dynamic body with anything; a kinematic body or a static collider with a
// trigger that has a body, or a kinematic body with a static trigger.
enum : int {
    kDynSolid = 1 << 6,
    kDynTrigger = 1 << 7,
    kKinSolid = 1 << 8,
    kKinTrigger = 1 << 9,
    kStaticSolid = 1 << 10,
    kStaticTrigger = 1 << 11,
    kAnyDyn = kDynSolid | kDynTrigger,
    kAllGroups = kDynSolid | kDynTrigger | kKinSolid | kKinTrigger | kStaticSolid | kStaticTrigger,
};

inline int MaskOf(int group) {
    switch (group) {
        case kDynSolid:
        case kDynTrigger:
        case kKinTrigger:
            return kAllGroups;
        case kKinSolid:
            return kAnyDyn | kKinTrigger | kStaticTrigger;
        case kStaticSolid:
            return kAnyDyn | kKinTrigger;
        case kStaticTrigger:
            return kAnyDyn | kKinSolid | kKinTrigger;
        default:
            return 0;
    }
}

// Bullet keeps manifold points up to its contact breaking threshold (2 cm)
// apart; only points at most this far apart are a touch.
inline constexpr btScalar kTouchSlop = 0.005f;
inline constexpr btScalar kFriction = 0.6f;
inline constexpr float kMinMass = 1e-7f;
// Below these speeds for two seconds a body goes to sleep.
inline constexpr btScalar kSleepLinear = 0.1f;
inline constexpr btScalar kSleepAngular = 0.1f;
inline constexpr float kStep = 0.02f;
// How far ahead a moving object's broadphase bounds reach, in half-sizes.
inline constexpr btScalar kBroadphasePrediction = 3.0f;
// The same for the objects we place ourselves (kinematic bodies, and the
// triggers riding on bodies).
inline constexpr btScalar kKinematicPrediction = 10.0f;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}

// Equal poses up to float noise (a child collider recomputed from moved
// transforms).
inline bool NearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-8)) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > btScalar(1.0 - 1e-7);
}

// Drag as the fraction of speed lost per second for one 0.02 s step:
// v × 1 / (1 + drag × dt) each step, which Bullet writes as v × (1 − c)^dt.
inline btScalar DampingFor(float drag) {
    if (!(drag > 0.0f)) return 0;
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * kStep);
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / kStep), 0.0, 1.0));
}

inline std::unique_ptr<btConvexShape> MakeShape(const ColliderGeometry& g) {
    switch (g.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(ToBt(g.halfExtents));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(g.radius);
        case ColliderShape::Kind::Capsule:
            if (g.axis == 0)
                return std::make_unique<btCapsuleShapeX>(g.radius, 2.0f * g.halfSegment);
            if (g.axis == 2)
                return std::make_unique<btCapsuleShapeZ>(g.radius, 2.0f * g.halfSegment);
            return std::make_unique<btCapsuleShape>(g.radius, 2.0f * g.halfSegment);
    }
    return std::make_unique<btSphereShape>(g.radius);
}

// How a shape's bounds follow its pose, taken from the shape once so that
// placing a body each step does not read the shape: the same numbers as the
// shape's own getAabb, by the same arithmetic.
enum class BoundsKind : std::uint8_t {
    AskShape,  // a compound, or anything else: call getAabb
    Turned,    // a box or capsule: the centre plus the turned half extents
    Round,     // a sphere: the centre plus the margin on every axis
};
struct ShapeBounds {
    btScalar half[3] = {0, 0, 0};  // half extents (Turned), or the margin (Round)
};

inline BoundsKind BoundsOf(const btCollisionShape& shape, ShapeBounds& out) {
    switch (shape.getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            btVector3 h(c.getRadius(), c.getRadius(), c.getRadius());
            h[c.getUpAxis()] = c.getRadius() + c.getHalfHeight();
            out = ShapeBounds{{h.x(), h.y(), h.z()}};
            return BoundsKind::Turned;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const auto& b = static_cast<const btBoxShape&>(shape);
            const btScalar m = b.getMargin();
            const btVector3 h = b.getHalfExtentsWithoutMargin() + btVector3(m, m, m);
            out = ShapeBounds{{h.x(), h.y(), h.z()}};
            return BoundsKind::Turned;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar m = shape.getMargin();
            out = ShapeBounds{{m, m, m}};
            return BoundsKind::Round;
        }
        default:
            return BoundsKind::AskShape;
    }
}

// The bounds at POSE of a shape of which BoundsOf gave KIND and HALF; false,
// and nothing set, for AskShape.
inline bool BoundsAt(BoundsKind kind, const ShapeBounds& half, const btTransform& pose, btVector3& lo,
                     btVector3& hi) {
    if (kind == BoundsKind::AskShape) return false;
    const btVector3 h(half.half[0], half.half[1], half.half[2]);
    btVector3 extent = h;
    if (kind == BoundsKind::Turned) {
        const btMatrix3x3 abs = pose.getBasis().absolute();
        extent = h.dot3(abs[0], abs[1], abs[2]);
    }
    lo = pose.getOrigin() - extent;
    hi = pose.getOrigin() + extent;
    return true;
}

// Who a Bullet object stands for: the body slot it belongs to (or -1), the
// collider slot it is (or -1 for a body's compound), and whether it is a
// trigger.
inline void SetIdentity(btCollisionObject& o, int body, int collider, bool trigger) {
    o.setUserIndex(body);
    o.setUserIndex2(collider);
    o.setUserIndex3(trigger ? 1 : 0);
}
inline bool IsTrigger(const btCollisionObject& o) {
    return o.getUserIndex3() == 1;
}

}  // namespace engine::physics_glue

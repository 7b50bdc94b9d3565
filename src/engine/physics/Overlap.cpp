/*
 * Decides whether two placed shapes overlap. Place combines sizes and a pose into a PlacedShape,
 * and ShapesOverlap then picks a test by kind. Two boxes are projected onto candidate separating
 * axes; any other pair is treated as segments with a radius, whose squared distance to a box or to
 * each other is compared with the squared reach. Nothing is kept between calls.
 */
#include "Overlap.h"

#include <algorithm>
#include <cmath>

namespace engine {

PlacedShape Place(const ShapeDims& dims, const Vec3& center, const glm::mat3& axes) {
    PlacedShape s;
    s.kind = dims.kind;
    s.center = center;
    s.axes = axes;
    s.halfExtents = dims.halfExtents;
    s.radius = dims.radius;
    // Indexing the matrix picks a column, here the capsule's long axis in world space. Other kinds
    // keep the zero segment, so a sphere passes through the segment tests as a single point.
    if (dims.kind == ColliderShape::Kind::Capsule) s.segment = axes[dims.axis] * dims.halfSegment;
    return s;
}

float SegmentBoxDistance2(const Vec3& p, const Vec3& q, const Vec3& h) {
    // Along the segment the squared distance is convex and piecewise
    // quadratic, with pieces bounded where a coordinate crosses a face plane.
    const Vec3 d = q - p;
    // The two ends plus at most two face crossings on each of three axes fill these eight slots
    // exactly.
    float ts[8] = {0.0f, 1.0f};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that stays constant crosses no face, and the division below would have a
        // zero divisor.
        if (d[i] == 0.0f) continue;
        for (float face : {-h[i], h[i]}) {
            const float t = (face - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) {  // insertion sort: at most 8 values
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    }
    float best = INFINITY;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        // No face is crossed inside a piece, so its midpoint tells which coordinates are outside
        // the box for the whole piece. From (-3,2,0) to (3,2,0) with h = (1,1,1), the cuts fall at
        // 1/3 and 2/3; in the middle piece only y is outside, giving a squared distance of 1.
        const float mid = 0.5f * (t0 + t1);
        float a = 0.0f, b = 0.0f, c = 0.0f;  // a t² + b t + c on this piece
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + mid * d[i];
            float e;
            if (x > h[i]) {
                // The signed offset from the face at t = 0; squaring e + t * d[i] gives the three
                // terms added below.
                e = p[i] - h[i];
            } else if (x < -h[i]) {
                e = p[i] + h[i];
            } else {
                continue;
            }
            a += d[i] * d[i];
            b += 2.0f * e * d[i];
            c += e * e;
        }
        // The parabola's lowest point, held within the piece. When a is 0 the distance is constant
        // here, so either end will do.
        const float t = a > 0.0f ? std::clamp(-b / (2.0f * a), t0, t1) : t0;
        best = std::min(best, (a * t + b) * t + c);
    }
    // Rounding in the polynomial can leave a tiny negative value.
    return std::max(best, 0.0f);
}

float SegmentSegmentDistance2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
    // Closest points of two segments, clamped to both.
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kTiny = 1e-12f;
    float s, t;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no unique closest pair, so s starts at 0 and t is solved from
            // it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                // Clamping t moves the point on the second segment, so s must be solved again for
                // that end.
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(gap, gap);
}

namespace {

// Separating axes of two boxes: their 3 + 3 face normals and the 9 edge
// cross products. Touching is overlapping.
bool BoxesOverlap(const PlacedShape& a, const PlacedShape& b) {
    constexpr float kParallel = 1e-6f;  // keeps near-parallel edge axes from false separation
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(R[i][j]) + kParallel;
        }
    }
    const Vec3 d = b.center - a.center;
    // The centre offset in A's frame, where R also expresses B's axes, so all 15 tests can share
    // these numbers.
    const Vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool RoundedOverlapsBox(const PlacedShape& round, const PlacedShape& box) {
    // The transpose undoes the rotation only while the box's axes are orthonormal.
    const glm::mat3 toBox = glm::transpose(box.axes);
    const Vec3 p = toBox * (round.center - round.segment - box.center);
    const Vec3 q = toBox * (round.center + round.segment - box.center);
    return SegmentBoxDistance2(p, q, box.halfExtents) <= round.radius * round.radius;
}

}  // namespace

bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b) {
    const bool boxA = a.kind == ColliderShape::Kind::Box, boxB = b.kind == ColliderShape::Kind::Box;
    if (boxA && boxB) return BoxesOverlap(a, b);
    if (boxA) return RoundedOverlapsBox(b, a);
    if (boxB) return RoundedOverlapsBox(a, b);
    // Both sides stay squared to avoid a root: radii 0.5 and 1 touch at a squared distance of
    // 2.25.
    const float reach = a.radius + b.radius;
    return SegmentSegmentDistance2(a.center - a.segment, a.center + a.segment, b.center - b.segment,
                                   b.center + b.segment) <= reach * reach;
}

}  // namespace engine

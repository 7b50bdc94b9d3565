/*
 * Interpolation, angle and rotation helpers on floats and glm types. Angles are degrees at the
 * interface and become radians only around the glm and trigonometric calls. Euler and ToEuler rely
 * on the same order of turns, so a change to one needs the same change in the other.
 */
#include "engine/Math.h"

#include <cmath>

namespace engine::math {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;
}  // namespace

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

// Rounding down also wraps negative values upwards: Repeat(-30, 360) is -30 + 360 = 330. For a
// tiny negative t the sum can round to LENGTH itself, which the last line turns into 0.
float Repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : r;
}

// Goes the short way round. From 350 to 10 the difference -340 wraps to 20, so halfway is 360; the
// result itself is not wrapped.
float LerpAngle(float a, float b, float t) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * Clamp01(t);
}

float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test keeps the division below from running on equal points when maxDistance is
    // negative.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

bool Approximately(const Vec3& a, const Vec3& b) { return glm::length(a - b) < kVectorEpsilon; }

Quat AngleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    // A zero axis has no direction, so it gives the identity; the constructor takes w first.
    if (len == 0.0f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat Euler(float x, float y, float z) {
    // z first, then x, then y (applied right to left).
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of R = Ry * Rx * Rz; read the angles back from it.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row r, col c) = m[c][r]
    float r12 = m[2][1];  // row 1, col 2 = -sin(x)
    float sx = -r12;
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of x, the y and z turns share nearly the same axis and cannot be
    // told apart.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 e(x * kRadToDeg, y * kRadToDeg, z * kRadToDeg);
    for (int i = 0; i < 3; ++i) {
        e[i] = Repeat(e[i], 360.0f);
        // An angle a hair below 360 is reported as 0, so tiny negative rounding errors do not show
        // up as a full turn.
        if (e[i] > 359.9999f) e[i] = 0.0f;
    }
    return e;
}

// Returns false and leaves OUT untouched when FORWARD has practically no length.
bool LookRotation(const Vec3& forward, const Vec3& up, Quat& out) {
    float len = glm::length(forward);
    if (len < 1e-9f) return false;
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    float rl = glm::length(r);
    if (rl < 1e-9f) {
        // Forward parallel to up: pick any right axis perpendicular to f.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
        // The first product is perpendicular to f, and this one to both. The test on f.x avoids
        // starting from an axis nearly parallel to f.
        r = glm::cross(f, r);
        rl = glm::length(r);
    }
    r /= rl;
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x, y, z axes
    out = glm::normalize(glm::quat_cast(m));
    return true;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Quat q(1, 0, 0, 0);
    LookRotation(forward, up, q);
    return q;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

}  // namespace engine::math

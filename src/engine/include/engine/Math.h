#pragma once
// The math the game needs, on GLM. Units are metres and degrees; y is up,
// z is forward, x is right. Euler (x, y, z) applies z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;

namespace math {

inline constexpr float kVectorEpsilon = 1e-5f;

float Clamp01(float t);
float Lerp(float a, float b, float t);          // t held within 0..1
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float LerpAngle(float a, float b, float t);     // along the shorter way around
float DeltaAngle(float a, float b);             // b - a wrapped into (-180, 180]
float Repeat(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
bool Approximately(const Vec3& a, const Vec3& b);  // difference shorter than 1e-5

Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
Vec3 ToEuler(const Quat& q);                    // each angle in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose z axis points along forward and whose x axis is
// normalize(cross(up, forward)). A zero direction gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
bool LookRotation(const Vec3& forward, const Vec3& up, Quat& out);  // false for a zero direction
float Distance(const Vec3& a, const Vec3& b);

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

}  // namespace math
}  // namespace engine

// math — vector and rotation types of the engine, on GLM.
//
// Conventions: y is up, +z is forward and +x is right, as the game's data expects. Euler angles
// are in degrees and compose as yaw (y) · pitch (x) · roll (z), so a yaw of 90 turns +z to +x.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// The rotation whose forward axis points along `direction` with its up axis as close to `up`
// as possible; identity for a zero direction.
Quat lookRotation(const Vec3& direction, const Vec3& up = kUp);
// Turns `current` towards `target` by at most `maxRadians`, keeping the length of `current`.
Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Distance from p to the segment a–b seen from above (heights ignored).
float horizontalDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b);

}  // namespace engine

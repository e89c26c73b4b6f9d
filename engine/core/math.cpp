/*
 * Converts between Euler angles and quaternions and takes bounded steps towards a target point or
 * direction. Zero lengths and parallel vectors are caught before the divisions and normalisations
 * they would turn into NaN.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    // The rightmost factor acts first: roll, then pitch, then yaw.
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

static float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay inside
    // the range.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of yaw·pitch·roll; read pitch from the forward axis' height.
    const Mat4 m = glm::mat4_cast(q);
    const Vec3 fwd(m[2]);
    const Vec3 right(m[0]);
    const Vec3 up(m[1]);
    // A positive pitch tips forward downwards, hence the minus. Rounding can push the value just
    // past 1, where asin gives NaN.
    const float sinPitch = std::clamp(-fwd.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // The limit lies at about 89.2 degrees of pitch. Beyond it the inputs of both atan2 calls
    // shrink towards zero and no longer give a usable yaw or roll.
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(fwd.x, fwd.z);
        roll = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-right.z, right.x);
        roll = 0.0f;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
    const float len = glm::length(direction);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    const Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    // `up` is parallel to the direction here, so +z stands in for it; if the direction lies along
    // z as well, +x serves as right.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians) {
    const float lenC = glm::length(current);
    const float lenT = glm::length(target);
    if (lenC < 1e-9f || lenT < 1e-9f) return current;
    const Vec3 a = current / lenC;
    const Vec3 b = target / lenT;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle <= maxRadians || angle < 1e-7f) return b * lenC;
    Vec3 axis = glm::cross(a, b);
    // Opposite vectors have no cross product to turn about, so a perpendicular axis is chosen: +z
    // turning to -z swings up through +y.
    if (glm::length(axis) < 1e-7f) axis = std::abs(a.y) < 0.99f ? glm::cross(a, kUp) : kRight;
    const Quat turn = glm::angleAxis(maxRadians, glm::normalize(axis));
    return glm::normalize(turn * a) * lenC;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDistance || dist < 1e-12f) return target;
    return current + d / dist * maxDistance;
}

float horizontalDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const glm::vec2 q(p.x, p.z), s(a.x, a.z), e(b.x, b.z);
    const glm::vec2 d = e - s;
    const float len2 = glm::dot(d, d);
    // Clamping keeps the nearest point on the segment: from (0, 0) to (10, 0), the point (13, 4)
    // gives t = 1.3, cut to 1, and distance 5. A segment without length measures to `a`.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - s, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (s + d * t));
}

}  // namespace engine

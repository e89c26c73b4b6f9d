// Camera_Orb — pointer-steered orbit camera; see the header.
#include "game/level/Camera_Orb.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "game/level/orbit_pose.h"

namespace game {

namespace {
// Keeps the camera's pose as two angles, taken once from the object's rotation and then changed by
// the pointer in each late update. Both are limited before the object is placed, so they never
// build up beyond the limits. The rotation is not read again after start().
constexpr float kAxisGain = 0.02f;  // degrees per unit of axis and speed
}

void Camera_Orb::start() {
    const engine::Vec3 angles = object().eulerAngles();
    // The limits are signed, -20 to 80 by default, so the starting angles need signed form too.
    x = signedDegrees(angles.y);
    y = signedDegrees(angles.x);
}

void Camera_Orb::lateUpdate() {
    if (!target) return;
    // With the default xSpeed, one axis unit turns 250 * 0.02 = 5 degrees.
    x += input().getAxis("Mouse X") * xSpeed * kAxisGain;
    y -= input().getAxis("Mouse Y") * ySpeed * kAxisGain;
    x = ClampAngle(x, xMinLimit, xMaxLimit);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    placeOnOrbit(object(), target->position(), x, y, distance);
}

float Camera_Orb::ClampAngle(float angle, float min, float max) {
    return clampOrbitAngle(angle, min, max);
}

void Camera_Orb::describe(engine::TypeBuilder<Camera_Orb>& type) {
    type.field("target", &Camera_Orb::target)
        .field("distance", &Camera_Orb::distance)
        .field("xSpeed", &Camera_Orb::xSpeed)
        .field("ySpeed", &Camera_Orb::ySpeed)
        .field("yMinLimit", &Camera_Orb::yMinLimit)
        .field("yMaxLimit", &Camera_Orb::yMaxLimit)
        .field("xMinLimit", &Camera_Orb::xMinLimit)
        .field("xMaxLimit", &Camera_Orb::xMaxLimit);
}

}  // namespace game

// orbit_pose — shared orbit-camera maths; see the header.
#include "game/level/orbit_pose.h"

#include "engine/core/scene_object.h"

namespace game {

// Angle and placement maths, in degrees, for cameras that circle a target. Signing an angle has to
// come before clamping it: with limits of -10 and 80, a raw 350 would be clamped to 80, while its
// signed form -10 is kept.
float signedDegrees(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

float clampOrbitAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

void placeOnOrbit(engine::SceneObject& camera, const engine::Vec3& target, float yaw, float pitch,
                  float distance) {
    const engine::Quat rotation = engine::quatFromEuler(engine::Vec3(pitch, yaw, 0.0f));
    camera.setRotation(rotation);
    // Turning the offset by the camera's own rotation keeps the target straight ahead at any yaw
    // and pitch.
    camera.setPosition(target + rotation * engine::Vec3(0.0f, 0.0f, -distance));
}

}  // namespace game

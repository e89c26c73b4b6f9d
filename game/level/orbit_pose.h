// orbit_pose — what the two orbit cameras share: wrapping and clamping an angle, and placing a
// camera on a sphere of a given radius around its target.
// Depends on: the scene object transform.
#pragma once

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

// An angle of [0, 360) as one of (−180, 180], so that a pose set in the scene a little below
// the horizon reads as a small negative pitch that the limits keep, not as 350.
float signedDegrees(float degrees);

// One wrap below −360 and one above 360, then the limits.
float clampOrbitAngle(float angle, float min, float max);

// Rotation (pitch, yaw, 0) in degrees, then position = target + rotation × (0, 0, −distance).
void placeOnOrbit(engine::SceneObject& camera, const engine::Vec3& target, float yaw, float pitch,
                  float distance);

}  // namespace game

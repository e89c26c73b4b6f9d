// AnotherCamera — touch-dragged orbit camera; see the header.
#include "game/level/AnotherCamera.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "game/level/orbit_pose.h"

namespace game {

namespace {
// At the default xSpeed of 250, a 10 pixel drag turns the yaw by 10 × 250 × 0.02 = 50 degrees.
constexpr float kDragGain = 0.02f;  // degrees per pixel and unit of speed
}

// The names cross over: x holds yaw, the rotation about the Y axis, and y holds pitch, the
// rotation about X. Pitch is not clamped here, only on a drag.
void AnotherCamera::start() {
    const engine::Vec3 angles = object().eulerAngles();
    x = signedDegrees(angles.y);
    y = signedDegrees(angles.x);
}

void AnotherCamera::update() {
    if (!target || input().touchCount() < 1) return;
    const engine::Touch& touch = input().getTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) return;
    x += touch.deltaPosition.x * xSpeed * kDragGain;
    // A positive vertical delta lowers the pitch: at the default ySpeed of 120, 10 pixels take off
    // 24 degrees, so 10 becomes −14, still above the −20 limit.
    y = ClampAngle(y - touch.deltaPosition.y * ySpeed * kDragGain, yMinLimit, yMaxLimit);
    placeOnOrbit(object(), target->position(), x, y, distance);
}

float AnotherCamera::ClampAngle(float angle, float min, float max) {
    return clampOrbitAngle(angle, min, max);
}

void AnotherCamera::describe(engine::TypeBuilder<AnotherCamera>& type) {
    type.field("target", &AnotherCamera::target)
        .field("distance", &AnotherCamera::distance)
        .field("xSpeed", &AnotherCamera::xSpeed)
        .field("ySpeed", &AnotherCamera::ySpeed)
        .field("yMinLimit", &AnotherCamera::yMinLimit)
        .field("yMaxLimit", &AnotherCamera::yMaxLimit);
}

}  // namespace game

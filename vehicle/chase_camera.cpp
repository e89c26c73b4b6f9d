/*
 * Places the camera on a circle behind the car, at a yaw, height and distance that each ease
 * separately. framing() turns a distance into offsets for the car's body, and both the instant
 * path (snap) and the per-frame path (follow) use it, so they settle on the same pose. The yaw and
 * height being eased are read back from the camera object itself; only the eased distance is kept
 * in a field.
 */
#include "vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/box_collider.h"

namespace vehicle {

namespace {

// Measured from +Z towards +X, in -180..180.
float yawOf(const engine::Vec3& forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// Moves angle `from` towards `to` by the fraction `t`, the short way round (degrees).
float lerpAngle(float from, float to, float t) {
    // Adding 540 keeps the fmod input positive for yaws in -180..180. From 170 to -170: 200 - 180
    // gives 20, not -340.
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + d * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void ChaseCamera::start() {
    if (playerCar) snap();
}

void ChaseCamera::lateUpdate() {
    targetHook();
    viewHook();
    follow(static_cast<float>(time().deltaTime));
}

ChaseCamera::Framing ChaseCamera::framing(float back) const {
    // Nearer than the framed distance the camera also comes down, keeping the angle it looks
    // over the roof at, so a pulled-in view still shows the road ahead and not just the roof.
    const float nearer = std::clamp(back / kFramedDistance, 0.0f, 1.0f);
    // With the default heights, a distance of 5 halves the rise above the aim point: 1 + 2.5 * 0.5
    // = 2.25 m.
    Framing f{back, lookHeight + (height - lookHeight) * nearer, lookHeight};
    const auto* body = playerCar ? playerCar->getComponent<engine::BoxCollider>() : nullptr;
    if (!body) return f;
    const float longer = std::max(0.0f, body->size.z - kFramedLength);
    const float taller = std::max(0.0f, body->center.y + 0.5f * body->size.y - kFramedRoof);
    // Half the extra length lies behind a centred origin: a 10.2 m body adds 3 m. Smaller bodies
    // change nothing.
    f.back += 0.5f * longer;
    f.up += taller;
    f.look += 0.5f * taller;
    return f;
}

void ChaseCamera::snap() {
    // Drops any easing in progress, or follow() would glide on from the old distance.
    shownDistance_ = distance;
    engine::Vec3 position, aim;
    if (!restingPose(position, aim)) return;
    object().setPosition(position);
    object().lookAt(aim);
}

bool ChaseCamera::restingPose(engine::Vec3& position, engine::Vec3& aim) const {
    if (!playerCar) return false;
    const Framing f = framing(distance);
    const engine::Vec3 car = playerCar->position();
    const float yaw = yawOf(playerCar->forward());
    // Only the yaw is used, so a pitching or rolling car does not swing the camera.
    const engine::Vec3 back = engine::quatFromEuler({0.0f, yaw, 0.0f}) * engine::kForward;
    position = car - back * f.back + engine::Vec3(0.0f, f.up, 0.0f);
    aim = car + engine::Vec3(0.0f, f.look, 0.0f);
    return true;
}

void ChaseCamera::follow(float dt) {
    if (!playerCar || dt <= 0.0f) return;
    // A negative value means no distance has been shown yet, so the first one is taken without
    // easing.
    if (shownDistance_ < 0.0f) shownDistance_ = distance;
    // The clamp stops a long frame from overshooting; at damping 2, a 0.1 s step closes 20% of the
    // gap.
    shownDistance_ += (distance - shownDistance_) * std::clamp(distanceDamping * dt, 0.0f, 1.0f);
    const Framing f = framing(shownDistance_);
    engine::SceneObject& self = object();
    const engine::Vec3 car = playerCar->position();
    const engine::Vec3 at = self.position();
    const float yaw =
        lerpAngle(yawOf(self.forward()), yawOf(playerCar->forward()), rotationDamping * dt);
    const float y = at.y + (car.y + f.up - at.y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const engine::Vec3 back = engine::quatFromEuler({0.0f, yaw, 0.0f}) * engine::kForward;
    engine::Vec3 p = car - back * f.back;
    // Only the height lags here; x and z stay at the full distance from the car.
    p.y = y;
    self.setPosition(p);
    self.lookAt(car + engine::Vec3(0.0f, f.look, 0.0f));
}

void ChaseCamera::describe(engine::TypeBuilder<ChaseCamera>& type) {
    type.base<engine::Behaviour>()
        .field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("distanceDamping", &ChaseCamera::distanceDamping);
}

}  // namespace vehicle

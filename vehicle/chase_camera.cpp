#include "vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace vehicle {

namespace {

float yawOf(const engine::Vec3& forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// Moves angle `from` towards `to` by the fraction `t`, the short way round (degrees).
float lerpAngle(float from, float to, float t) {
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

void ChaseCamera::snap() {
    if (!playerCar) return;
    const engine::Vec3 car = playerCar->position();
    const float yaw = yawOf(playerCar->forward());
    const engine::Vec3 back = engine::quatFromEuler({0.0f, yaw, 0.0f}) * engine::kForward;
    engine::SceneObject& self = object();
    self.setPosition(car - back * distance + engine::Vec3(0.0f, height, 0.0f));
    self.lookAt(car + engine::Vec3(0.0f, lookHeight, 0.0f));
}

void ChaseCamera::follow(float dt) {
    if (!playerCar || dt <= 0.0f) return;
    engine::SceneObject& self = object();
    const engine::Vec3 car = playerCar->position();
    const engine::Vec3 at = self.position();
    const float yaw =
        lerpAngle(yawOf(self.forward()), yawOf(playerCar->forward()), rotationDamping * dt);
    const float y = at.y + (car.y + height - at.y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const engine::Vec3 back = engine::quatFromEuler({0.0f, yaw, 0.0f}) * engine::kForward;
    engine::Vec3 p = car - back * distance;
    p.y = y;
    self.setPosition(p);
    self.lookAt(car + engine::Vec3(0.0f, lookHeight, 0.0f));
}

void ChaseCamera::describe(engine::TypeBuilder<ChaseCamera>& type) {
    type.base<engine::Behaviour>()
        .field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("rotationDamping", &ChaseCamera::rotationDamping);
}

}  // namespace vehicle

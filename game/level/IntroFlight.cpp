// IntroFlight — the first game's camera flight; see the header.
#include "game/level/IntroFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/scene_tags.h"
#include "vehicle/chase_camera.h"

namespace game {

namespace {

engine::Vec3 catmullRom(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                        const engine::Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Slow to leave, slow to arrive: the view settles on the vehicle before the hand-over.
float easeInOut(float t) {
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

constexpr float kProbeHeight = 300.0f;  // the downward probe starts this far above the camera

}  // namespace

void IntroFlight::start() {
    vehicle_ = world().findWithTag(tags::kPlayer);
    startedAt_ = time().time;
    if (flying()) place(0.0f);
}

void IntroFlight::lateUpdate() {
    if (!flying() || duration <= 0.0f) return;
    place(static_cast<float>(std::min(1.0, (time().time - startedAt_) / duration)));
}

bool IntroFlight::flying() const {
    const auto* animator = object().getComponent<engine::Animator>();
    return vehicle_ && !path.empty() && animator && animator->enabled();
}

void IntroFlight::place(float progress) {
    const engine::Vec3 car = vehicle_->position();
    const engine::Quat heading = engine::quatFromEuler({0.0f, vehicle_->eulerAngles().y, 0.0f});
    std::vector<engine::Vec3>& points = points_;
    points.clear();
    for (const engine::Vec3& p : path)
        points.push_back(car + heading * p);
    engine::Vec3 rest = points.back(), aim = car;
    if (const auto* chase = object().getComponent<vehicle::ChaseCamera>()) {
        if (chase->restingPose(rest, aim)) points.push_back(rest);
    }

    const size_t segments = points.size() - 1;
    engine::Vec3 at = points.front();
    if (segments > 0) {
        const float s = easeInOut(progress) * static_cast<float>(segments);
        const size_t k = std::min(static_cast<size_t>(s), segments - 1);
        const auto point = [&](size_t i) { return points[std::min(i, segments)]; };
        at = catmullRom(point(k == 0 ? 0 : k - 1), point(k), point(k + 1), point(k + 2),
                        s - static_cast<float>(k));
    }
    // Keep above the hills and roofs the spline might cut through; the resting place itself
    // is the vehicle camera's and stays as it is.
    if (progress < 1.0f) {
        if (engine::PhysicsWorld* physics = engine::physicsOf(engine())) {
            engine::RaycastHit below;
            const engine::Vec3 probe = at + engine::Vec3(0.0f, kProbeHeight, 0.0f);
            if (physics->raycast(probe, -engine::kUp, 2.0f * kProbeHeight, below, false))
                at.y = std::max(at.y, below.point.y + kGroundClearance);
        }
    }
    object().setPosition(at);
    object().lookAt(aim);
}

void IntroFlight::describe(engine::TypeBuilder<IntroFlight>& type) {
    type.field("path", &IntroFlight::path).field("duration", &IntroFlight::duration);
}

}  // namespace game

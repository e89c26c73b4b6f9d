// autopilot — see the header.
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "game/scene_tags.h"
#include "game/state/settings_keys.h"
#include "vehicle/vehicle_controller.h"

namespace curbside {

namespace {

constexpr float kCruise = 15.0f;        // m/s on open ground
constexpr float kSlowest = 3.5f;        // m/s through the sharpest turns
constexpr float kStopDecel = 2.6f;      // m/s² planned when stopping in a zone
constexpr float kFullSteer = 0.55f;     // heading error (rad) that asks for full steering
constexpr float kPassengerWait = 8.0f;  // s a called passenger may take to board
constexpr float kArrowHeight = 2.6f;    // the guidance arrow rides above the vehicle
constexpr double kReplanEvery = 1.0;    // s between navigation path queries
constexpr float kLookAhead = 8.0f;      // m: steer at the first path corner beyond this

// The navigation mesh a car needs: open ground at a car's width. Coarse voxels keep the
// build short on a world of several hundred metres, where a fine mesh would add nothing.
void configureForCars(engine::NavMeshSettings& s) {
    s.agentRadius = 1.2f;
    s.agentHeight = 2.0f;
    s.maxClimb = 0.9f;
    s.maxSlope = 40.0f;
    s.cellSize = 1.0f;
    s.cellHeight = 0.3f;
    // A car follows the ground on its own wheels; path heights every 12 m are plenty and halve
    // the build.
    s.detailSampleDistance = 12.0f;
}

float horizontalDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine) : engine_(engine) {}

void Autopilot::beginLevel() {
    levelStart_ = engine_.time().time;
    if (engine::NavigationSystem* nav = engine::navigationOf(engine_))
        configureForCars(nav->settings);
    // The very first game holds the vehicle through the intro flight.
    holdUntil_ = engine_.settings().getInt(game::keys::kGameFirstTime) == 0 ? kFirstGameHold : 0;
    lastTarget_ = nullptr;
    lastTargetWasPickUp_ = false;
    waitingFor_ = nullptr;
    sawWater_ = false;
    path_.clear();
    pathPlannedAt_ = -1.0;
}

void Autopilot::step() {
    engine::World& world = engine_.world();
    engine::SceneObject* vehicle = world.findWithTag(game::tags::kPlayer);
    if (!vehicle) return;
    auto* controller = vehicle->getComponent<vehicle::VehicleController>();
    if (!controller) return;
    const double now = engine_.time().time - levelStart_;
    const engine::Vec3 pos = vehicle->position();
    const float speedKmh = controller->speed();
    noteWater(pos);

    DriveCommand hold{0.0f, 1.0f, 0.0f};
    if (now < holdUntil_) return apply(*vehicle, hold);

    // A pick-up zone switched off under a stopped vehicle means the passenger was called.
    engine::SceneObject* target = chooseTarget(pos + engine::Vec3(0, kArrowHeight, 0));
    if (lastTargetWasPickUp_ && target != lastTarget_ && !lastTarget_->activeInHierarchy()) {
        waitingFor_ = calledPassenger();
        waitingSince_ = now;
    }
    lastTarget_ = target;
    lastTargetWasPickUp_ = target && target->compareTag(game::tags::kPickUp);
    if (waitingFor_) {
        if (waitingFor_->activeInHierarchy() && now - waitingSince_ < kPassengerWait)
            return apply(*vehicle, hold);
        waitingFor_ = nullptr;
    }
    if (!target) return apply(*vehicle, hold);

    const bool stopHere =
        target->compareTag(game::tags::kPickUp) || target->compareTag(game::tags::kDropOff);
    const engine::Vec3 goal = target->position();
    if (stopHere && insideZone(*target, pos, 1.5f)) return apply(*vehicle, hold);

    const engine::Vec3 aim = steerPoint(pos, goal);
    float targetSpeed = kCruise;
    if (stopHere) {
        const float d = std::max(0.0f, horizontalDistance(pos, goal) - 1.0f);
        targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * kStopDecel * d) + 0.5f);
    }
    apply(*vehicle, driveTowards(*vehicle, aim, targetSpeed, speedKmh));
}

void Autopilot::observe() {
    if (engine::SceneObject* vehicle = engine_.world().findWithTag(game::tags::kPlayer))
        noteWater(vehicle->position());
}

engine::SceneObject* Autopilot::chooseTarget(const engine::Vec3& from) const {
    // The arrow's rule: pick-up zone first, then checkpoints, then the drop-off zone.
    engine::World& world = engine_.world();
    auto& found = const_cast<std::vector<engine::SceneObject*>&>(found_);
    for (const char* tag : {game::tags::kPickUp, game::tags::kCheckpoint, game::tags::kDropOff}) {
        found.clear();
        world.findAllWithTag(tag, found);
        if (found.empty()) continue;
        engine::SceneObject* best = nullptr;
        float bestD2 = std::numeric_limits<float>::infinity();
        for (engine::SceneObject* o : found) {
            const engine::Vec3 d = o->position() - from;
            const float d2 = glm::dot(d, d);
            if (d2 < bestD2) {
                bestD2 = d2;
                best = o;
            }
        }
        return best;
    }
    return nullptr;
}

engine::SceneObject* Autopilot::calledPassenger() const {
    // The first passenger keeps her tag until she boards; the second one never has it.
    engine::World& world = engine_.world();
    if (engine::SceneObject* girl = world.findWithTag(game::tags::kGirl)) return girl;
    // Looked up by name once per scene load; the handle goes stale with the scene.
    engine::SceneObject* second = world.resolveObject(secondPassenger_);
    if (!second) {
        second = world.findIncludingInactive("Girl2");
        secondPassenger_ = second ? second->handle() : engine::Handle{};
    }
    return second && second->activeInHierarchy() ? second : nullptr;
}

bool Autopilot::insideZone(const engine::SceneObject& zone, const engine::Vec3& p,
                           float margin) const {
    const auto* collider = zone.getComponent<engine::Collider>();
    if (!collider) return horizontalDistance(zone.position(), p) < margin;
    const engine::Bounds b = collider->bounds();
    return p.x > b.min.x + margin && p.x < b.max.x - margin && p.z > b.min.z + margin &&
           p.z < b.max.z - margin;
}

void Autopilot::noteWater(const engine::Vec3& p) {
    found_.clear();
    engine_.world().findAllWithTag(game::tags::kWater, found_);
    for (engine::SceneObject* w : found_)
        if (insideZone(*w, p, -2.5f)) sawWater_ = true;
}

engine::Vec3 Autopilot::steerPoint(const engine::Vec3& from, const engine::Vec3& goal) {
    // Follow the navigation mesh's path; where there is none, head straight for the goal.
    const double now = engine_.time().time - levelStart_;
    if (glm::distance(goal, pathGoal_) > 0.5f || now - pathPlannedAt_ > kReplanEvery) {
        pathGoal_ = goal;
        pathPlannedAt_ = now;
        path_.clear();
        if (engine::NavigationSystem* nav = engine::navigationOf(engine_))
            if (!nav->findPath(from, goal, path_)) path_.clear();
    }
    for (const engine::Vec3& corner : path_)
        if (horizontalDistance(corner, from) > kLookAhead) return corner;
    return goal;
}

DriveCommand Autopilot::driveTowards(engine::SceneObject& vehicle, const engine::Vec3& aim,
                                     float targetSpeed, float speedKmh) const {
    const engine::Vec3 to = aim - vehicle.position();
    const engine::Vec3 fwd = vehicle.forward();
    const engine::Vec3 right = vehicle.right();
    const float heading = std::atan2(to.x * right.x + to.z * right.z, to.x * fwd.x + to.z * fwd.z);
    DriveCommand c;
    c.steer = std::clamp(heading / kFullSteer, -1.0f, 1.0f);
    // Slow down for turns in proportion to the heading error.
    const float turn = std::min(1.0f, std::abs(heading) / 1.2f);
    targetSpeed = std::min(targetSpeed, kCruise - (kCruise - kSlowest) * turn);
    const float speed = speedKmh / 3.6f;
    const float error = targetSpeed - speed;
    if (error >= 0.0f) {
        c.throttle = std::clamp(0.25f + error * 0.35f, 0.0f, 1.0f);
    } else if (error < -0.6f) {
        c.brake = std::clamp(-error * 0.3f, 0.0f, 1.0f);
    }
    return c;
}

void Autopilot::apply(engine::SceneObject& vehicle, const DriveCommand& c) {
    command_ = c;
    if (auto* controller = vehicle.getComponent<vehicle::VehicleController>())
        controller->setInputOverride(c.throttle, c.brake, c.steer);
}

}  // namespace curbside

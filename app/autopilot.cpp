// autopilot — see the header.
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/follower_sight.h"
#include "engine/core/engine.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/level/Aim.h"
#include "game/level/PAthFollow.h"
#include "game/level/Player.h"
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
// The intro hold of the very first game, with a frame or two of margin.
constexpr double kFirstGameHold = game::Player::kFirstGameHoldSeconds + 0.2;
// The slowest approach to a stop zone, m/s: just under the speed the mission counts as
// stopped, so the vehicle halts in the zone the moment it brakes there.
constexpr float kCreep = 0.9f * game::Player::kStoppedBelowKmh / 3.6f;
constexpr double kReplanEvery = 1.0;      // s between navigation path queries
constexpr float kLookAhead = 8.0f;        // m: steer at the first path corner beyond this
constexpr float kStuckBelowKmh = 1.0f;    // pushing on at full throttle below this is stuck
constexpr double kStuckSeconds = 1.5;     // ... for this long
constexpr double kReverseSeconds = 2.5;   // s backed out before trying again
constexpr float kReverseThrottle = 0.6f;  // throttle backwards while backing out
constexpr float kTrafficLook = 30.0f;     // m ahead it looks for traffic in its path
constexpr float kTrafficMargin = 0.8f;    // m of side clearance it wants from traffic
constexpr float kTrafficStopGap = 3.0f;   // m it keeps behind traffic it waits for
constexpr float kPassClearance = 1.0f;    // m of room it leaves steering round traffic
constexpr float kPassSpeed = 5.0f;        // m/s while it steers round
constexpr float kCornerGap = 2.5f;        // m it stops short of one it is not yet out beside
constexpr float kSideRoom = 0.2f;         // m beside one that lets it drive on past
constexpr float kOvertakeMargin = 5.0f;   // m/s above a follower's speed to overtake it
constexpr double kBlockedBackOff = 3.0;   // s held up before it makes room
constexpr double kBackOffSeconds = 4.0;   // s it backs away to make room
// A follower senses vehicles up to 10 m ahead (its default range); this much free road puts
// the autopilot out of its sight.
constexpr float kMakeRoom = 10.5f;
constexpr double kBackOffStep = 0.25;     // s of backing out before it looks again
constexpr double kMakeRoomSeconds = 4.0;  // s it tries that before it goes round instead
constexpr float kLaneAhead = 10.0f;       // m along its lane it steers for
constexpr float kLaneReach = 4.5f;        // m sideways it looks for its lane (one lane over)
constexpr float kZoneApproach = 20.0f;    // m from a stop zone it leaves its lane for the zone
// Giving way to a follower that waits for it: backed out this far past its rays, the vehicle
// stays out of them while the follower turns a little on its way.
constexpr float kSightMargin = 1.0f;
constexpr float kBehindRoom = 1.5f;       // m of free road it wants behind it to back into
constexpr float kYieldGone = 4.0f;        // m the follower drives on before it stops giving way
constexpr double kYieldSeconds = 10.0;    // s it gives way at most before it tries otherwise
constexpr double kYieldBarSeconds = 6.0;  // s after that before it gives way again
constexpr float kBackOffEasyKmh = 4.0f;   // backing out, below this it gives full reverse

// How far a vehicle's front reaches beyond a car's, in metres: 0 for cars, a few for a bus.
float overhang(const engine::SceneObject& vehicle) {
    constexpr float kCarHalfLength = 3.0f;
    const auto* body = vehicle.getComponent<engine::BoxCollider>();
    return body ? std::max(0.0f, 0.5f * body->size.z - kCarHalfLength) : 0.0f;
}

float horizontalDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine) : engine_(engine) {
    lanes_.load(engine_.assets().path("world/streets.json"), engine_.log());
}

void Autopilot::beginLevel() {
    levelStart_ = engine_.time().time;
    // The very first game holds the vehicle through the intro flight.
    holdUntil_ = engine_.settings().getInt(game::keys::kGameFirstTime) == 0 ? kFirstGameHold : 0;
    lastTarget_ = nullptr;
    lastTargetWasPickUp_ = false;
    waitingFor_ = nullptr;
    sawWater_ = false;
    path_.clear();
    pathPlannedAt_ = -1.0;
    stuckSince_ = 0.0;
    reversingUntil_ = -1.0;
    blockedSince_ = -1.0;
    acrossSince_ = -1.0;
    yieldTo_ = nullptr;
    yieldBarredUntil_ = 0.0;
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
    engine::SceneObject* target = chooseTarget(*vehicle);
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
    // A long vehicle stops as soon as its front half is in the zone: driven on to the middle,
    // a bus's nose would reach the passenger waiting beside the pick-up zone.
    const float reach = overhang(*vehicle);
    const engine::Vec3 nose = pos + vehicle->forward() * reach;
    if (stopHere && (insideZone(*target, pos, 1.5f) || insideZone(*target, nose, 1.5f)))
        return apply(*vehicle, hold);

    // Wedged against something (a long vehicle cutting a tight corner catches a kerb stone or
    // a wall with its front): back out with the wheels turned the other way, then go on.
    if (now < reversingUntil_) return apply(*vehicle, reverse_);
    const bool pushing = command_.throttle > 0.5f && speedKmh < kStuckBelowKmh;
    if (!pushing) stuckSince_ = now;
    if (now - stuckSince_ > kStuckSeconds) {
        reverse_ = {-kReverseThrottle, 0.0f, -std::copysign(1.0f, command_.steer)};
        reversingUntil_ = now + kReverseSeconds;
        stuckSince_ = now + kReverseSeconds;
        return apply(*vehicle, reverse_);
    }

    engine::Vec3 aim = steerPoint(pos, goal);
    // Keep to the right-hand lane as the traffic does, so followers coming the other way pass
    // in their own lane; a stop zone at the kerb is driven for directly once it is near.
    if (!stopHere || horizontalDistance(pos, goal) > kZoneApproach) aim = keepLane(pos, aim);
    float targetSpeed = kCruise;
    if (stopHere) {
        const float d = std::max(0.0f, horizontalDistance(pos, goal) - 1.0f - reach);
        targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * kStopDecel * d) + kCreep);
    }
    const TrafficAhead t = trafficAhead(*vehicle, aim);
    bool heldUp = false;
    if (!t.other || !t.heldAcross)
        acrossSince_ = -1.0;
    else if (acrossSince_ < 0.0)
        acrossSince_ = now;
    const bool roomToMake = acrossSince_ >= 0.0 && now - acrossSince_ < kMakeRoomSeconds;
    const bool waitsAcross = t.other && t.heldAcross && t.gap < kMakeRoom;
    if (giveWay(*vehicle, t, waitsAcross, now, speedKmh)) return;
    if (t.other && t.heldAcross && t.gap > 0.0f && t.gap < kMakeRoom && roomToMake) {
        // It stands across the way because it sees this vehicle: back out of its sight. Where
        // that does not free it (it waits for something else), go round it instead.
        reverse_ = {-kReverseThrottle, 0.0f, 0.0f};
        reversingUntil_ = now + kBackOffStep;
        stuckSince_ = reversingUntil_;
        return apply(*vehicle, reverse_);
    }
    if (t.other && (t.inTheWay || t.heldAcross)) {
        // Round it on the side away from it, far enough out that neither it nor its ray
        // meets this vehicle.
        // It steers for the point beside it; until it is out from behind it, it only creeps
        // up on it, and it stops short of its corner.
        aim = t.beside;
        targetSpeed = std::min(targetSpeed, t.passSpeed);
        if (!t.clearSideways) {
            const float room = std::max(0.0f, t.gap - kCornerGap);
            targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * kStopDecel * room) + 0.5f);
        }
        heldUp = !t.clearSideways && t.gap < kCornerGap;
    } else if (t.other) {
        const float room = std::max(0.0f, t.gap - kTrafficStopGap);
        targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * kStopDecel * room));
        heldUp = room <= 0.0f;
    }
    if (giveWay(*vehicle, t, heldUp, now, speedKmh)) return;
    if (!heldUp) {
        blockedSince_ = -1.0;
    } else {
        if (blockedSince_ < 0.0) blockedSince_ = now;
        if (now - blockedSince_ > kBlockedBackOff) {
            reverse_ = {-kReverseThrottle, 0.0f, 0.0f};
            reversingUntil_ = now + kBackOffSeconds;
            stuckSince_ = reversingUntil_;
            blockedSince_ = -1.0;
            return apply(*vehicle, reverse_);
        }
        stuckSince_ = now;  // waiting, not wedged
        if (!t.inTheWay && !t.heldAcross) return apply(*vehicle, hold);
        if (!t.clearSideways) return apply(*vehicle, hold);
    }
    apply(*vehicle, driveTowards(*vehicle, aim, targetSpeed, speedKmh));
}

bool Autopilot::giveWay(engine::SceneObject& vehicle, const TrafficAhead& t, bool heldUp,
                        double now, float speedKmh) {
    // A follower standing in the way because its rays meet this vehicle waits for as long as
    // they do, and this vehicle would wait for it: back out of its sight and let it go first.
    engine::PhysicsWorld* physics = engine::physicsOf(engine_);
    if (!physics) return false;
    if (!yieldTo_ && heldUp && t.other && now >= yieldBarredUntil_) {
        const auto* follower = t.other->getComponent<game::PAthFollow>();
        if (follower && !follower->nowMove && FollowerSight(*follower).sees(*physics, vehicle)) {
            yieldTo_ = t.other;
            yieldFrom_ = t.other->position();
            yieldSince_ = now;
            yieldStalledSince_ = now;
        }
    }
    if (!yieldTo_) return false;
    const auto* follower = yieldTo_->getComponent<game::PAthFollow>();
    auto giveUp = [&] {
        yieldTo_ = nullptr;
        yieldBarredUntil_ = now + kYieldBarSeconds;
        return false;
    };
    if (!follower || !yieldTo_->activeInHierarchy() || now - yieldSince_ > kYieldSeconds)
        return giveUp();
    // Once it is on its way the road ahead is judged afresh.
    if (horizontalDistance(yieldTo_->position(), yieldFrom_) > kYieldGone) {
        yieldTo_ = nullptr;
        return false;
    }
    stuckSince_ = now;  // waiting, not wedged
    if (!FollowerSight(*follower).reaches(vehicle, kSightMargin)) {
        yieldStalledSince_ = now;
        apply(vehicle, {0.0f, 1.0f, 0.0f});
        return true;
    }
    // Backing that does not move it (a kerb, a wall) or would meet traffic behind it: no
    // room to give way; it tries otherwise.
    const bool stalled = command_.throttle < 0.0f && std::abs(speedKmh) < kStuckBelowKmh;
    if (!stalled) yieldStalledSince_ = now;
    if (now - yieldStalledSince_ > kStuckSeconds || trafficBehind(vehicle)) return giveUp();
    // Full reverse to get going (a bus backing up a grade barely moves on less), then easy.
    const float back = std::abs(speedKmh) < kBackOffEasyKmh ? -1.0f : -kReverseThrottle;
    apply(vehicle, {back, 0.0f, 0.0f});
    return true;
}

bool Autopilot::trafficBehind(const engine::SceneObject& vehicle) {
    const auto* body = vehicle.getComponent<engine::BoxCollider>();
    const float halfWidth = body ? 0.5f * body->size.x : 1.0f;
    const float halfLength = body ? 0.5f * body->size.z : 2.2f;
    const engine::Vec3 pos = vehicle.position();
    engine::Vec3 back = -vehicle.forward();
    back.y = 0.0f;
    back = glm::normalize(back);
    const engine::Vec3 right(back.z, 0.0f, -back.x);
    traffic_.clear();
    engine_.world().findAllWithTag(game::tags::kTraffic, traffic_);
    for (const engine::SceneObject* other : traffic_) {
        const auto* box = other->getComponent<engine::BoxCollider>();
        if (!box) continue;
        const engine::Vec3 d = other->position() - pos;
        const float reach = 0.5f * std::max(box->size.x, box->size.z);
        const float behind = d.x * back.x + d.z * back.z;
        const float side = d.x * right.x + d.z * right.z;
        if (behind > 0.0f && behind < halfLength + kBehindRoom + reach &&
            std::abs(side) < halfWidth + reach)
            return true;
    }
    return false;
}

void Autopilot::observe() {
    if (engine::SceneObject* vehicle = engine_.world().findWithTag(game::tags::kPlayer))
        noteWater(vehicle->position());
}

engine::SceneObject* Autopilot::chooseTarget(const engine::SceneObject& vehicle) {
    // Where the vehicle's guidance arrow points, judged from where the arrow is.
    const auto* arrow = vehicle.getComponentInChildren<game::Aim>();
    const engine::Vec3 from = arrow ? arrow->object().position() : vehicle.position();
    return game::Aim::target(engine_.world(), from, found_);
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
            if (!nav->findPath(from, goal, path_, nav->agentIndex("Car"))) path_.clear();
    }
    for (const engine::Vec3& corner : path_)
        if (horizontalDistance(corner, from) > kLookAhead) return corner;
    return goal;
}

engine::Vec3 Autopilot::keepLane(const engine::Vec3& from, const engine::Vec3& aim) const {
    engine::Vec3 onLane{0.0f};
    float left = 0.0f;
    // Near the lane's end the path decides: it may turn at the junction there.
    if (lanes_.pointAhead(from, aim - from, kLaneAhead, kLaneReach, onLane, left) &&
        left > kLaneAhead)
        return onLane;
    return aim;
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

Autopilot::TrafficAhead Autopilot::trafficAhead(const engine::SceneObject& vehicle,
                                                const engine::Vec3& aim) {
    // Judged along the way it is about to go: from the vehicle towards its aim.
    const engine::Vec3 pos = vehicle.position();
    engine::Vec3 fwd = aim - pos;
    fwd.y = 0.0f;
    fwd = glm::length(fwd) > 0.1f ? glm::normalize(fwd) : vehicle.forward();
    const engine::Vec3 right(fwd.z, 0.0f, -fwd.x);
    const auto* body = vehicle.getComponent<engine::BoxCollider>();
    const float halfWidth = body ? 0.5f * body->size.x : 1.0f;
    const float halfLength = body ? 0.5f * body->size.z : 2.2f;
    TrafficAhead nearest;
    nearest.gap = std::numeric_limits<float>::max();
    traffic_.clear();
    engine_.world().findAllWithTag(game::tags::kTraffic, traffic_);
    for (engine::SceneObject* other : traffic_) {
        const engine::Vec3 d = other->position() - pos;
        if (std::abs(d.x) > kTrafficLook + 15.0f || std::abs(d.z) > kTrafficLook + 15.0f) continue;
        const auto* box = other->getComponent<engine::BoxCollider>();
        if (!box) continue;
        // The other's footprint as seen along this vehicle's way.
        const engine::Vec3 of = other->forward();
        const float along = of.x * fwd.x + of.z * fwd.z;
        const float across = std::abs(of.x * right.x + of.z * right.z);
        const float sideReach = 0.5f * (box->size.x * std::abs(along) + box->size.z * across);
        const float lengthReach = 0.5f * (box->size.x * across + box->size.z * std::abs(along));
        const float ahead = d.x * fwd.x + d.z * fwd.z;
        const float side = d.x * right.x + d.z * right.z;
        if (std::abs(side) > halfWidth + sideReach + kTrafficMargin) continue;
        const float gap = ahead - halfLength - lengthReach;
        if (ahead <= 0.0f || gap > kTrafficLook || gap >= nearest.gap) continue;
        const auto* follower = other->getComponent<game::PAthFollow>();
        nearest.other = other;
        nearest.gap = gap;
        nearest.side = side;
        nearest.passBy = halfWidth + sideReach + kPassClearance;
        const float away = side < 0.0f ? 1.0f : -1.0f;
        // Near, so that it is out beside it well before they meet.
        nearest.beside = pos + fwd * std::clamp(0.5f * ahead, 0.5f * kLookAhead, kLookAhead) +
                         right * (side + away * nearest.passBy);
        nearest.clearSideways = std::abs(side) > halfWidth + sideReach + kSideRoom;
        const bool held = follower && !follower->nowMove;
        nearest.inTheWay = std::abs(along) > 0.7f;  // head-on, or slower ahead: round it
        nearest.heldAcross = held && std::abs(along) <= 0.7f;
        // Overtaking one that drives on takes more than its speed.
        nearest.passSpeed = follower && follower->nowMove && along > 0.7f
                                ? follower->speed + kOvertakeMargin
                                : kPassSpeed;
    }
    return nearest;
}

void Autopilot::apply(engine::SceneObject& vehicle, const DriveCommand& c) {
    command_ = c;
    if (auto* controller = vehicle.getComponent<vehicle::VehicleController>())
        controller->setInputOverride(c.throttle, c.brake, c.steer);
}

}  // namespace curbside

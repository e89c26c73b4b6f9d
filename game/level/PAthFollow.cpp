// PAthFollow — looping traffic and pedestrians; see the header.
#include "game/level/PAthFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/tagged_bounds.h"
#include "game/scene_tags.h"

namespace game {

using engine::Quat;
using engine::Vec3;

void PAthFollow::start() {
    if (walkMan) {
        if (auto* animator = object().getComponent<engine::Animator>())
            animator->setBool("walk", true);
    }
    incresse = false;
    tempSpeed = speed;
    // The body's half width: a vehicle that pokes into the lane it sweeps must be seen.
    if (const auto* body = object().getComponent<engine::BoxCollider>())
        flank_ = std::max(0.0f, body->halfExtents(object().localScale()).x - kFlankInset);
}

void PAthFollow::update() {
    if (distanceToTruck > kSensingOffBelow) {
        if (engine::PhysicsWorld* physics = engine::physicsOf(engine())) {
            engine::TaggedBounds& vehicles = physics->taggedBounds(tags::kPlayer, tags::kTraffic);
            const Vec3 origin = object().position() + engine::kUp * height;
            const Quat rotation = object().rotation();
            const Vec3 ahead = rotation * engine::kForward;
            const Vec3 right = rotation * engine::kRight;
            if (nowMove && seesVehicleAhead(*physics, vehicles, origin, ahead, right)) stop();
            if (!incresse &&
                seesVehicle(*physics, vehicles, origin, -ahead, distanceToTruck - kBehindShorter)) {
                speed *= 2.0f;
                startSequence(makeSlowSpeed());
                incresse = true;
            }
            const float side = distanceToTruck - kSidesShorter;
            if (nowMove && seesVehicle(*physics, vehicles, origin, right, side)) stop();
            if (nowMove && seesVehicle(*physics, vehicles, origin, -right, side)) stop();
        }
    }

    if (currentWayPoint < 0 || static_cast<size_t>(currentWayPoint) >= wayPointList.size()) return;
    if (!targetWayPoint) targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    if (nowMove) walk();
}

bool PAthFollow::seesVehicle(engine::PhysicsWorld& physics, engine::TaggedBounds& vehicles,
                             const Vec3& origin, const Vec3& direction, float length) {
    if (length <= 0.0f) return false;
    // A ray that crosses no vehicle's box cannot first meet a vehicle: its cast is left out.
    // The follower's own box holds the ray's start, and a ray never hits a box from inside.
    if (!vehicles.segmentMayMeet(origin, direction, length, &object())) return false;
    if (!physics.raycast(origin, direction, length, hit_)) return false;
    const engine::SceneObject* seen = hit_.object();
    return seen && (seen->compareTag(tags::kPlayer) || seen->compareTag(tags::kTraffic));
}

bool PAthFollow::seesVehicleAhead(engine::PhysicsWorld& physics, engine::TaggedBounds& vehicles,
                                  const Vec3& origin, const Vec3& ahead, const Vec3& right) {
    if (seesVehicle(physics, vehicles, origin, ahead, distanceToTruck)) return true;
    if (flank_ <= 0.0f) return false;
    return seesVehicle(physics, vehicles, origin + right * flank_, ahead, distanceToTruck) ||
           seesVehicle(physics, vehicles, origin - right * flank_, ahead, distanceToTruck);
}

void PAthFollow::stop() {
    ++HornCounter;
    if (HornCounter >= 2) {
        if (auto* horn = object().getComponent<engine::AudioSource>()) horn->play();
    }
    nowMove = false;
    startSequence(make());
}

void PAthFollow::walk() {
    if (!targetWayPoint) return;
    const float dt = static_cast<float>(time().deltaTime);
    Vec3 here = object().position();
    Vec3 toTarget = targetWayPoint->position() - here;
    toTarget.y = 0.0f;
    if (glm::dot(toTarget, toTarget) > 0.0f) {
        // Turned about the vertical only: the heading chases the waypoint and the pitch the
        // ground gave the body stays (a pitched forward must not be pulled level by the turn).
        const Vec3 forward = object().forward();
        const float heading = std::atan2(forward.x, forward.z);
        const float wanted = std::atan2(toTarget.x, toTarget.z);
        const float error = std::remainder(wanted - heading, 2.0f * glm::pi<float>());
        const float step = std::clamp(error, -Rotate_Speed * dt, Rotate_Speed * dt);
        // Already facing the waypoint (within a few thousandths of a degree): turning again
        // would change nothing that shows, and a pose write costs the whole subtree's refresh.
        if (std::abs(step) > 1e-4f)
            object().setRotation(
                glm::normalize(glm::angleAxis(step, engine::kUp) * object().rotation()));
    }

    Vec3 levelled = targetWayPoint->position();
    if (levelled.y != here.y) {
        levelled.y = here.y;
        targetWayPoint->setPosition(levelled);
    }

    here = engine::moveTowards(here, levelled, speed * dt);
    object().setPosition(here);

    const Vec3 left = levelled - here;
    if (glm::dot(left, left) < 1e-10f) {
        ++currentWayPoint;
        if (static_cast<size_t>(currentWayPoint) >= wayPointList.size()) currentWayPoint = 0;
        targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    }
}

engine::Sequence PAthFollow::make() {
    co_await engine::WaitForSeconds{kStopSeconds};
    nowMove = true;
    if (HornCounter > 2) HornCounter = 0;
}

engine::Sequence PAthFollow::makeSlowSpeed() {
    co_await engine::WaitForSeconds{kBoostSeconds};
    incresse = false;
    speed = tempSpeed;
}

void PAthFollow::describe(engine::TypeBuilder<PAthFollow>& type) {
    type.field("height", &PAthFollow::height)
        .field("wayPointList", &PAthFollow::wayPointList)
        .field("distanceToTruck", &PAthFollow::distanceToTruck)
        .field("currentWayPoint", &PAthFollow::currentWayPoint)
        .field("speed", &PAthFollow::speed)
        .field("Rotate_Speed", &PAthFollow::Rotate_Speed)
        .field("nowMove", &PAthFollow::nowMove)
        .field("walkMan", &PAthFollow::walkMan);
}

}  // namespace game

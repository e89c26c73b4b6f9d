// PAthFollow — looping traffic and pedestrians; see the header.
#include "game/level/PAthFollow.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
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
}

void PAthFollow::update() {
    if (distanceToTruck > kSensingOffBelow) {
        if (engine::PhysicsWorld* physics = engine::physicsOf(engine())) {
            engine::TaggedBounds& vehicles = physics->taggedBounds(tags::kPlayer, tags::kTraffic);
            const Vec3 origin = object().position() + engine::kUp * height;
            const Quat rotation = object().rotation();
            const Vec3 ahead = rotation * engine::kForward;
            const Vec3 right = rotation * engine::kRight;
            if (nowMove && seesVehicle(*physics, vehicles, origin, ahead, distanceToTruck)) stop();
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
        const Vec3 forward = object().forward();
        const Vec3 facing = engine::rotateTowards(forward, toTarget, Rotate_Speed * dt);
        // Already facing the waypoint (within a few thousandths of a degree): turning again
        // would change nothing that shows, and a pose write costs the whole subtree's refresh.
        if (glm::dot(facing, facing) > 0.0f) {
            const Vec3 turn = glm::cross(glm::normalize(facing), forward);
            const bool aligned = glm::dot(facing, forward) > 0.0f && glm::dot(turn, turn) < 1e-8f;
            if (!aligned) object().setForward(facing);
        }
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

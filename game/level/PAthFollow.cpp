// PAthFollow — looping traffic and pedestrians; see the header.
#include "game/level/PAthFollow.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/scene_tags.h"

namespace game {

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
    if (distanceToTruck > kSensingOffBelow && vehicleWithin(distanceToTruck + kVehicleReach)) {
        const Vec3 origin = object().position() + engine::kUp * height;
        const Vec3 ahead = object().forward();
        const Vec3 right = object().right();
        if (seesVehicle(origin, ahead, distanceToTruck) && nowMove) stop();
        if (seesVehicle(origin, -ahead, distanceToTruck - kBehindShorter) && !incresse) {
            speed *= 2.0f;
            startSequence(makeSlowSpeed());
            incresse = true;
        }
        if (seesVehicle(origin, right, distanceToTruck - kSidesShorter) && nowMove) stop();
        if (seesVehicle(origin, -right, distanceToTruck - kSidesShorter) && nowMove) stop();
    }

    if (currentWayPoint < 0 || static_cast<size_t>(currentWayPoint) >= wayPointList.size()) return;
    if (!targetWayPoint) targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    if (nowMove) walk();
}

bool PAthFollow::vehicleWithin(float radius) {
    const Vec3 here = object().position();
    const float reach2 = radius * radius;
    for (const char* tag : {tags::kPlayer, tags::kTraffic}) {
        world().findAllWithTag(tag, near_);
        for (const engine::SceneObject* o : near_) {
            if (o == &object()) continue;
            const Vec3 d = o->position() - here;
            if (glm::dot(d, d) <= reach2) return true;
        }
    }
    return false;
}

bool PAthFollow::seesVehicle(const Vec3& origin, const Vec3& direction, float length) {
    if (length <= 0.0f) return false;
    engine::PhysicsWorld* physics = engine::physicsOf(engine());
    if (!physics || !physics->raycast(origin, direction, length, hit_)) return false;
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

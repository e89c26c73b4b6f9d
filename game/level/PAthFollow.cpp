// PAthFollow — looping traffic and pedestrians; see the header.
#include "game/level/PAthFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/simulation_detail.h"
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
    detail_ = engine::simulationDetailOf(engine());
    // The body's half width: a vehicle that pokes into the lane it sweeps must be seen.
    if (const auto* body = object().getComponent<engine::BoxCollider>())
        flank_ = std::max(0.0f, body->halfExtents(object().localScale()).x - kFlankInset);
}

void PAthFollow::update() {
    makeUpParkedFrames();
    stepOrWait();
    // Until its next step frame a far follower only counts frames: the engine leaves it out
    // of the frames until then (while they keep this frame's length) and it makes them up at
    // its next call.
    if (interval_ > 1) {
        parkedStep_ = time().deltaTime;
        world().park(*this, engine::FrameList::Update,
                     cadence_.nextStepFrame(time(), interval_, stagger()));
    }
}

bool PAthFollow::onPath() const {
    return currentWayPoint >= 0 && static_cast<size_t>(currentWayPoint) < wayPointList.size();
}

void PAthFollow::stepOrWait() {
    const bool walking = onPath();
    if (!cadence_.tick(time(), interval_, stagger())) {
        // A frame between steps: the walk it would have made waits for the next step.
        if (nowMove && walking) gatherWalkFrame(time().deltaTime);
        return;
    }
    cadence_.stepped();
    if (detail_) interval_ = detail_->intervalAt(object().position());

    sense();

    if (!walking) {
        walkFrames_ = 0;
        return;
    }
    if (!targetWayPoint) targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    if (nowMove) gatherWalkFrame(time().deltaTime);
    if (walkFrames_ > 0) walk();
}

void PAthFollow::makeUpParkedFrames() {
    // Each a frame between steps of the length it parked in, with what held then: nothing
    // that a frame between steps reads changes while it is parked, except through its own
    // sequences, which make the frames up before they change it.
    const uint32_t missed = world().takeMissed(*this, engine::FrameList::Update);
    const bool walking = onPath();
    for (uint32_t i = 0; i < missed; ++i) {
        cadence_.countSkipped(parkedStep_);
        if (nowMove && walking) gatherWalkFrame(parkedStep_);
    }
}

void PAthFollow::gatherWalkFrame(double step) {
    const float dt = static_cast<float>(step);
    ++walkFrames_;
    walkDistance_ += speed * dt;
    walkTurn_ += Rotate_Speed * dt;
}

void PAthFollow::sense() {
    if (distanceToTruck <= kSensingOffBelow) return;
    engine::PhysicsWorld* physics = engine::physicsOf(engine());
    if (!physics) return;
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
    const int frames = walkFrames_;
    const float move = walkDistance_ / static_cast<float>(frames);  // one frame's move
    const float turnPerFrame = walkTurn_ / static_cast<float>(frames);
    walkFrames_ = 0;
    walkDistance_ = walkTurn_ = 0.0f;
    if (!targetWayPoint) return;

    // Each frame turns the follower towards its waypoint and takes it `move` nearer, and the
    // frame in which no more than that is left lands it there, the rest of that frame's move
    // unused. The frames spent heading for one waypoint are taken at once, so a follower that
    // walks several frames in one step turns as far, covers the same ground and reaches the
    // same waypoints as one stepped every frame.
    Vec3 here = object().position();
    // Turned about the vertical only: the heading chases each waypoint and the pitch the
    // ground gave the body stays (a pitched forward must not be pulled level by the turn).
    const Vec3 forward = object().forward();
    const float startHeading = std::atan2(forward.x, forward.z);
    float heading = startHeading;
    for (int left = frames; left > 0;) {
        Vec3 levelled = targetWayPoint->position();
        levelled.y = here.y;
        const float distance = glm::length(levelled - here);
        int landing = 1;  // the frame that lands it, counted from this one
        if (distance > move)
            landing =
                move > 0.0f
                    ? static_cast<int>(std::min(static_cast<double>(left) + 1.0,
                                                std::ceil(static_cast<double>(distance) / move)))
                    : left + 1;
        const int spent = std::min(landing, left);

        const Vec3 toTarget = levelled - here;
        if (toTarget.x != 0.0f || toTarget.z != 0.0f) {
            const float wanted = std::atan2(toTarget.x, toTarget.z);
            const float error = std::remainder(wanted - heading, 2.0f * glm::pi<float>());
            const float most = turnPerFrame * static_cast<float>(spent);
            heading += std::clamp(error, -most, most);
        }

        if (targetWayPoint->position().y != here.y) targetWayPoint->setPosition(levelled);
        if (landing > left) {
            here = engine::moveTowards(here, levelled, move * static_cast<float>(left));
            left = 0;
        } else {
            here = levelled;
            left -= landing;
        }
        const Vec3 rest = levelled - here;
        if (glm::dot(rest, rest) >= 1e-10f) break;
        ++currentWayPoint;
        if (static_cast<size_t>(currentWayPoint) >= wayPointList.size()) currentWayPoint = 0;
        targetWayPoint = wayPointList[static_cast<size_t>(currentWayPoint)];
    }
    // Already facing the waypoint (within a few thousandths of a degree): turning again would
    // change nothing that shows, and a pose write costs the whole subtree's refresh.
    const float turn = std::remainder(heading - startHeading, 2.0f * glm::pi<float>());
    if (std::abs(turn) > 1e-4f)
        object().setPositionAndRotation(
            here, glm::normalize(glm::angleAxis(turn, engine::kUp) * object().rotation()));
    else
        object().setPosition(here);
}

engine::Sequence PAthFollow::make() {
    co_await engine::WaitForSeconds{kStopSeconds};
    makeUpParkedFrames();  // the frames sat out were held ones
    nowMove = true;
    if (HornCounter > 2) HornCounter = 0;
}

engine::Sequence PAthFollow::makeSlowSpeed() {
    co_await engine::WaitForSeconds{kBoostSeconds};
    makeUpParkedFrames();  // the frames sat out were boosted ones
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

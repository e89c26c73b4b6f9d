// LevelChaseCamera — the vehicle camera's game hooks; see the header.
#include "game/level/LevelChaseCamera.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/tagged_bounds.h"
#include "game/level/ChangeCar.h"
#include "game/scene_tags.h"

namespace game {

void LevelChaseCamera::start() {
    // The level set-up switched on the chosen vehicle before any start step ran.
    if (engine::SceneObject* vehicle = world().findWithTag("Player")) playerCar = vehicle;
    ChaseCamera::start();
}

void LevelChaseCamera::targetHook() {
    if (!ChangeCar::camStart) return;
    // Without an active vehicle the old target stays; the request is used up either way.
    if (engine::SceneObject* vehicle = world().findWithTag(tags::kPlayer)) playerCar = vehicle;
    ChangeCar::camStart = false;
}

void LevelChaseCamera::viewHook() {
    if (show) return;
    engine::PhysicsWorld* physics = engine::physicsOf(engine());
    if (!physics) return;
    // The camera always looks at the car, so the ray goes through it: what counts is the
    // ground the view meets beyond the followed vehicle. A view that crosses no such ground's
    // box cannot meet it first, and is not cast at all.
    const engine::Vec3 from = object().position();
    const engine::Vec3 along = object().forward();
    const float unlimited = std::numeric_limits<float>::infinity();
    if (!physics->taggedBounds(tags::kGround, tags::kGround)
             .segmentMayMeet(from, along, unlimited, nullptr))
        return;
    engine::RaycastHit hit;
    if (!physics->raycastPast(playerCar, from, along, unlimited, hit)) return;
    const engine::SceneObject* ground = hit.object();
    if (!ground || !ground->compareTag(tags::kGround)) return;
    distance = kPulledInDistance;
    show = true;
    startSequence(pullIn(), "pullIn");
}

engine::Sequence LevelChaseCamera::pullIn() {
    co_await engine::WaitForSeconds{kPullInSeconds};
    distance = kRestingDistance;
    show = false;
}

void LevelChaseCamera::describe(engine::TypeBuilder<LevelChaseCamera>& type) {
    type.base<vehicle::ChaseCamera>().field("show", &LevelChaseCamera::show);
}

}  // namespace game

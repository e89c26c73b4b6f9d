// LevelChaseCamera — the vehicle camera's game hooks; see the header.
#include "game/level/LevelChaseCamera.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/level/ChangeCar.h"
#include "game/scene_tags.h"

namespace game {

namespace {

bool partOf(const engine::SceneObject* object, const engine::SceneObject* whole) {
    for (; object; object = object->parent())
        if (object == whole) return true;
    return false;
}

// A vehicle's body is a box or two; more hits on it than this mean the ray is stuck.
constexpr int kMostHitsOnTheCar = 4;
constexpr float kPastTheHit = 0.01f;  // metres to step through a hit on the car

}  // namespace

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
    // ground the view meets beyond the followed vehicle.
    engine::Vec3 from = object().position();
    const engine::Vec3 along = object().forward();
    engine::RaycastHit hit;
    engine::SceneObject* ground = nullptr;
    for (int k = 0; k <= kMostHitsOnTheCar; ++k) {
        if (!physics->raycast(from, along, hit)) return;
        ground = hit.object();
        if (!partOf(ground, playerCar)) break;
        from = hit.point + along * kPastTheHit;
    }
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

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
    engine::RaycastHit hit;
    if (!physics->raycast(object().position(), object().forward(), hit)) return;
    engine::SceneObject* ground = hit.object();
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

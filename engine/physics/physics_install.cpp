// physics_install — type registration and installation of the physics and navigation systems.
#include "engine/physics/physics_install.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/ground_follow.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

// The physics world's presence stands for both systems, which are added together here. It has to
// be added first, because the navigation system is constructed with a reference to it.
void installPhysics(Engine& engine) {
    if (engine.system<PhysicsWorld>()) return;
    auto& physics = engine.addSystem(std::make_unique<PhysicsWorld>(engine));
    engine.addSystem(std::make_unique<NavigationSystem>(engine, physics));
}

// Scene files find a component by the string, not by the C++ class, so a class can be renamed
// freely but changing its string would break the scenes that use it.
void registerPhysicsTypes(Registry& r) {
    r.component<Rigidbody>("Rigidbody");
    r.component<Collider>("Collider");
    r.component<BoxCollider>("BoxCollider");
    r.component<SphereCollider>("SphereCollider");
    r.component<CapsuleCollider>("CapsuleCollider");
    r.component<TerrainCollider>("TerrainCollider");
    r.component<MeshCollider>("MeshCollider");
    r.component<NavMeshAgent>("NavMeshAgent");
    r.component<GroundFollow>("GroundFollow");
}

}  // namespace engine

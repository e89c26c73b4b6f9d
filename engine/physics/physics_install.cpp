// physics_install — type registration and installation of the physics and navigation systems.
#include "engine/physics/physics_install.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

void installPhysics(Engine& engine) {
    if (engine.system<PhysicsWorld>()) return;
    auto& physics = engine.addSystem(std::make_unique<PhysicsWorld>(engine));
    engine.addSystem(std::make_unique<NavigationSystem>(engine, physics));
}

void registerPhysicsTypes(Registry& r) {
    r.component<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("interpolation", &Rigidbody::interpolation)
        .field("constraints", &Rigidbody::constraints);
    r.component<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center);
    r.component<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
    r.component<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius);
    r.component<CapsuleCollider>("CapsuleCollider")
        .base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    r.component<TerrainCollider>("TerrainCollider")
        .base<Collider>()
        .field("resolution", &TerrainCollider::resolution)
        .field("size", &TerrainCollider::size)
        .field("heights", &TerrainCollider::heights)
        .field("heightmap", &TerrainCollider::heightmap);
    r.component<MeshCollider>("MeshCollider")
        .base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles);
    r.component<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("corridorWidth", &NavMeshAgent::corridorWidth)
        .field("agentType", &NavMeshAgent::agentType);
}

}  // namespace engine

// physics_install — plugging physics and navigation into an engine, and registering their
// component types under the names scene files use.
#pragma once

namespace engine {

class Engine;
class Registry;

// Adds the PhysicsWorld and the NavigationSystem to `engine` (once; later calls do nothing).
void installPhysics(Engine& engine);
// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, TerrainCollider, MeshCollider and
// NavMeshAgent.
void registerPhysicsTypes(Registry& registry);

}  // namespace engine

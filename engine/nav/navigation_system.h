// navigation_system — the scene's navigation mesh, built from its static colliders.
//
// The mesh is built when a scene that holds a NavMeshAgent has loaded, or on the first path
// query after the scene changed (markDirty() after adding static colliders at run time).
// A build whose static geometry and settings match the last built mesh keeps that mesh, so
// reloading an unchanged level costs a hash of its colliders instead of a Recast build. Built
// meshes are also kept in the data folder (NavMeshCache), so a later run of the game reads
// the mesh of an unchanged level instead of building it.
// Boxes, spheres and capsules count as their bounding boxes; terrains and meshes as their
// triangles (counter-clockwise seen from outside). Triggers and colliders on bodies are left
// out: they move.
// Depends on: PhysicsWorld (for the colliders), NavMesh (Recast/Detour), NavMeshCache.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_cache.h"

namespace engine {

class Engine;
class PhysicsWorld;

class NavigationSystem : public EngineSystem {
public:
    NavigationSystem(Engine& engine, PhysicsWorld& physics);

    void sceneLoaded() override;
    void sceneUnloading() override { dirty_ = true; }

    // Corners of the path from `from` to `to`; false when there is no mesh or no path.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
    bool nearestPoint(const Vec3& p, float searchRadius, Vec3& out);
    // Builds now from the current static colliders (or keeps the mesh when they are unchanged);
    // false when no mesh came out.
    bool build();
    void markDirty() { dirty_ = true; }
    const NavMesh& mesh() {
        ensureBuilt();
        return mesh_;
    }
    NavMeshSettings settings;  // agent size and voxel sizes for the next build

private:
    void ensureBuilt();

    Engine& engine_;
    PhysicsWorld& physics_;
    NavMesh mesh_;           // the built mesh
    NavMeshCache cache_;     // built meshes on disk, by static geometry key
    uint64_t builtKey_ = 0;  // static geometry key of mesh_, 0 when there is none
    bool dirty_ = true;      // the scene changed since the last build
};

NavigationSystem* navigationOf(Engine& engine);

}  // namespace engine

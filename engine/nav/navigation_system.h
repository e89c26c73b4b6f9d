// navigation_system — the scene's navigation meshes, one per agent size, built from its static
// colliders.
//
// Agent sizes come from a table (readAgents: a JSON asset naming each size and its settings);
// index 0 is the default size, used where no size is named. A size's mesh is made when a
// scene holding a NavMeshAgent of that size has loaded, or on the first path query for it
// after the scene changed (markDirty() after adding static colliders at run time). Where a
// mesh comes from, first found first:
//   1. the mesh in memory, when the static geometry key (colliders and settings) is unchanged;
//   2. a mesh baked into the assets at build time for that key (assets/navigation);
//   3. the data folder's cache of meshes built in earlier runs (NavMeshCache);
//   4. a Recast build, which takes unchanged tiles from the mesh in memory and is then cached.
// Boxes, spheres and capsules count as their bounding boxes; terrains and meshes as their
// triangles (counter-clockwise seen from outside). Triggers and colliders on bodies are left
// out: they move.
// Depends on: PhysicsWorld (for the colliders), NavMesh (Recast/Detour), NavMeshCache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    void sceneUnloading() override { markDirty(); }

    // Agent sizes. Reading a table replaces every size; false (logged) when the asset cannot
    // be read, leaving the table as it was.
    bool readAgents(const std::string& assetPath);
    int defineAgent(std::string name, const NavMeshSettings& settings);  // replaces a namesake
    int agentIndex(std::string_view name) const;                         // -1 when unknown
    int agentCount() const { return static_cast<int>(agents_.size()); }
    const std::string& agentName(int agent) const { return agents_[clampAgent(agent)].name; }
    // The size's settings; a change takes effect at its next build (markDirty()).
    NavMeshSettings& settings(int agent = 0) { return agents_[clampAgent(agent)].settings; }

    // Corners of the path from `from` to `to`; false when there is no mesh or no path.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int agent = 0);
    bool nearestPoint(const Vec3& p, float searchRadius, Vec3& out, int agent = 0);
    // Makes the size's mesh now from the current static colliders; false when none came out.
    bool build(int agent = 0);
    // The static geometry key of the size's next build.
    uint64_t geometryKey(int agent = 0);
    void markDirty();
    const NavMesh& mesh(int agent = 0);
    // Where baked meshes are read from (the build writes them there with the navbake tool).
    const NavMeshCache& baked() const { return baked_; }

private:
    struct Agent {
        std::string name;               // "Car", "Pedestrian", ...
        NavMeshSettings settings;       // its size and voxel sizes
        std::unique_ptr<NavMesh> mesh;  // the mesh in use
        uint64_t builtKey = 0;          // static geometry key of mesh, 0 for none
        bool dirty = true;              // the scene changed since it was made
    };

    size_t clampAgent(int agent) const;
    void ensureBuilt(int agent);

    Engine& engine_;
    PhysicsWorld& physics_;
    std::vector<Agent> agents_;  // agent sizes, the default first
    NavMeshCache baked_;         // meshes baked into the assets, read only
    NavMeshCache cache_;         // meshes built in earlier runs, in the data folder
};

NavigationSystem* navigationOf(Engine& engine);

}  // namespace engine

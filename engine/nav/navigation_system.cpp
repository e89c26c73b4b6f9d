// navigation_system — gathering static collider triangles and building the mesh from them.
#include "engine/nav/navigation_system.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/nav/geometry_key.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

namespace {

struct Soup {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // Adds a triangle wound so that its normal points along `outward`.
    void addFacing(int a, int b, int c, const Vec3& outward) {
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
};

void addOrientedBox(Soup& soup, const Collider& c) {
    const SceneObject& o = c.object();
    const Vec3 scale = lossyScale(o);
    const Vec3 centre = o.position() + o.rotation() * c.boundsOffset(scale);
    const Vec3 h = c.halfExtents(scale);
    const Quat q = o.rotation();
    const int base = static_cast<int>(soup.vertices.size());
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        soup.vertices.push_back(centre + q * local);
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            int f[4], k = 0;
            for (int i = 0; i < 8; ++i)
                if (((i >> axis) & 1) == side) f[k++] = base + i;
            Vec3 out(0.0f);
            out[axis] = side ? 1.0f : -1.0f;
            out = q * out;
            soup.addFacing(f[0], f[1], f[3], out);
            soup.addFacing(f[0], f[3], f[2], out);
        }
}

void addTerrain(Soup& soup, const TerrainCollider& t) {
    const SceneObject& o = t.object();
    const int n = t.samples();
    const int base = static_cast<int>(soup.vertices.size());
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            const Vec3 local(t.size.x * static_cast<float>(ix) / static_cast<float>(n - 1),
                             t.sampleHeight(ix, iz),
                             t.size.z * static_cast<float>(iz) / static_cast<float>(n - 1));
            soup.vertices.push_back(o.transformPoint(local));
        }
    const Vec3 up = o.up();
    for (int iz = 0; iz + 1 < n; ++iz)
        for (int ix = 0; ix + 1 < n; ++ix) {
            const int a = base + iz * n + ix;
            soup.addFacing(a, a + n, a + 1, up);
            soup.addFacing(a + 1, a + n, a + n + 1, up);
        }
}

void addMesh(Soup& soup, const MeshCollider& m) {
    const SceneObject& o = m.object();
    const int base = static_cast<int>(soup.vertices.size());
    const auto count = static_cast<int>(m.vertices.size());
    for (const Vec3& v : m.vertices)
        soup.vertices.push_back(o.transformPoint(v));
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        soup.triangles.insert(soup.triangles.end(), {base + a, base + b, base + c});
    }
}

}  // namespace

NavigationSystem::NavigationSystem(Engine& engine, PhysicsWorld& physics)
    : engine_(engine),
      physics_(physics),
      cache_(engine.app().dataPath() + "/navmesh", engine.log()) {}

NavigationSystem* navigationOf(Engine& engine) {
    return engine.system<NavigationSystem>();
}

void NavigationSystem::sceneLoaded() {
    dirty_ = true;
    if (engine_.world().findComponent<NavMeshAgent>()) ensureBuilt();
}

void NavigationSystem::ensureBuilt() {
    if (dirty_) build();
}

bool NavigationSystem::build() {
    dirty_ = false;
    const auto started = std::chrono::steady_clock::now();
    std::vector<Collider*> colliders;
    physics_.staticColliders(colliders);
    // A level reloaded for another attempt has the same ground: keep the mesh it already has.
    const uint64_t key = staticGeometryKey(colliders, settings);
    if (mesh_.ready() && key == builtKey_) {
        engine_.log().info("navigation mesh: {0} polygons kept, static geometry unchanged",
                           mesh_.polygonCount());
        return true;
    }
    builtKey_ = 0;
    if (cache_.load(key, mesh_)) {
        builtKey_ = key;
        engine_.log().info("navigation mesh: {0} polygons read from '{1}'", mesh_.polygonCount(),
                           cache_.pathFor(key));
        return true;
    }
    Soup soup;
    for (Collider* c : colliders) {
        if (auto* t = dynamic_cast<TerrainCollider*>(c))
            addTerrain(soup, *t);
        else if (auto* m = dynamic_cast<MeshCollider*>(c))
            addMesh(soup, *m);
        else if (c->isActiveAndEnabled())
            addOrientedBox(soup, *c);
    }
    std::string error;
    if (!mesh_.build(soup.vertices, soup.triangles, settings, error)) {
        if (!colliders.empty())
            engine_.log().warning("navigation mesh not built from {0} colliders: {1}",
                                  colliders.size(), error);
        return false;
    }
    builtKey_ = key;
    cache_.store(key, mesh_);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    engine_.log().info("navigation mesh: {0} polygons from {1} colliders in {2:.1f} ms",
                       mesh_.polygonCount(), colliders.size(), ms);
    return true;
}

bool NavigationSystem::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
    ensureBuilt();
    return mesh_.findPath(from, to, corners);
}

bool NavigationSystem::nearestPoint(const Vec3& p, float searchRadius, Vec3& out) {
    ensureBuilt();
    return mesh_.nearestPoint(p, searchRadius, out);
}

}  // namespace engine

// navigation_system — agent sizes, gathering static collider triangles, finding or building
// each size's mesh.
#include "engine/nav/navigation_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/nav/geometry_key.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

namespace {

// The static colliders the mesh is built from: ground that a scene switches in and out leaves
// itself out, so every variant of the scene shares one mesh.
void navigationColliders(PhysicsWorld& physics, std::vector<Collider*>& out) {
    // Both build() and geometryKey() gather through here, so the key and the triangles describe
    // the same set of colliders; a filter applied in only one of them would match a stored mesh to
    // different ground.
    physics.staticColliders(out);
    std::erase_if(out, [](const Collider* c) { return !c->shapesNavigation; });
}

// Triangle input for NavMesh::build, in world space: `triangles` holds index triples into
// `vertices`. The add functions below append to both, so each notes the vertex count first and
// offsets its own indices by that `base`.
struct Soup {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // Adds a triangle wound so that its normal points along `outward`.
    void addFacing(int a, int b, int c, const Vec3& outward) {
        // A negative dot product means the normal of a, b, c points inwards, and swapping b and c
        // reverses it. With a (0,0,0), b (1,0,0) and c (0,0,1) the normal is (0,-1,0), so for an
        // upward `outward` the triangle is stored as a, c, b.
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
};

// Scale goes into the offset and half extents first, which leaves only rotation and position to
// apply to the eight corners.
void addOrientedBox(Soup& soup, const Collider& c) {
    const SceneObject& o = c.object();
    const Vec3 scale = lossyScale(o);
    const Vec3 centre = o.position() + o.rotation() * c.boundsOffset(scale);
    const Vec3 h = c.halfExtents(scale);
    const Quat q = o.rotation();
    const int base = static_cast<int>(soup.vertices.size());
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 (binary 101) is the corner (+x,
    // -y, +z).
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        soup.vertices.push_back(centre + q * local);
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            int f[4], k = 0;
            // The four corners whose bit `axis` equals `side` form one face, collected in rising
            // order. Axis 0, side 1 gives 1, 3, 5, 7, so the triangles below are 1-3-7 and 1-7-5,
            // sharing the diagonal 1-7.
            for (int i = 0; i < 8; ++i)
                if (((i >> axis) & 1) == side) f[k++] = base + i;
            Vec3 out(0.0f);
            out[axis] = side ? 1.0f : -1.0f;
            out = q * out;
            // Corner order alone winds opposite faces the same way, so one of each pair would face
            // inwards without addFacing.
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
            // Dividing by n - 1 puts the last sample on the far edge: n = 5 and size.x = 100 give
            // 0, 25, 50, 75 and 100.
            const Vec3 local(t.size.x * static_cast<float>(ix) / static_cast<float>(n - 1),
                             t.sampleHeight(ix, iz),
                             t.size.z * static_cast<float>(iz) / static_cast<float>(n - 1));
            soup.vertices.push_back(o.transformPoint(local));
        }
    const Vec3 up = o.up();
    for (int iz = 0; iz + 1 < n; ++iz)
        for (int ix = 0; ix + 1 < n; ++ix) {
            // Rows run along x, so a + 1 is the next sample in x and a + n the next in z; the
            // cell's two triangles share the edge between those two.
            const int a = base + iz * n + ix;
            soup.addFacing(a, a + n, a + 1, up);
            soup.addFacing(a + 1, a + n, a + n + 1, up);
        }
}

// Unlike boxes and terrain, a mesh keeps the winding of its own index list, so its triangles must
// already face outwards.
void addMesh(Soup& soup, const MeshCollider& m) {
    const SceneObject& o = m.object();
    const int base = static_cast<int>(soup.vertices.size());
    const auto count = static_cast<int>(m.vertices.size());
    for (const Vec3& v : m.vertices)
        soup.vertices.push_back(o.transformPoint(v));
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        // A bad index drops just its own triangle. Once offset by `base` it could name another
        // collider's vertex, or none at all.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        soup.triangles.insert(soup.triangles.end(), {base + a, base + b, base + c});
    }
}

}  // namespace

NavigationSystem::NavigationSystem(Engine& engine, PhysicsWorld& physics)
    : engine_(engine),
      physics_(physics),
      baked_(engine.assets().path("navigation"), engine.log()),
      cache_(engine.app().dataPath() + "/navmesh", engine.log()) {
    // Fills index 0 from the start, because clampAgent() falls back to it.
    defineAgent("Default", NavMeshSettings{});
}

NavigationSystem* navigationOf(Engine& engine) {
    return engine.system<NavigationSystem>();
}

// Unknown indices, including the -1 from agentIndex(), become size 0. That is a valid index only
// while agents_ has an entry, which the constructor and readAgents() see to.
size_t NavigationSystem::clampAgent(int agent) const {
    return agent >= 0 && agent < agentCount() ? static_cast<size_t>(agent) : 0;
}

// A namesake keeps its index and its mesh, so the next build() can still compare against that mesh
// or take tiles from it.
int NavigationSystem::defineAgent(std::string name, const NavMeshSettings& settings) {
    int index = agentIndex(name);
    if (index < 0) {
        index = agentCount();
        agents_.emplace_back();
        agents_.back().name = std::move(name);
    }
    Agent& a = agents_[static_cast<size_t>(index)];
    a.settings = settings;
    a.dirty = true;
    return index;
}

int NavigationSystem::agentIndex(std::string_view name) const {
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool NavigationSystem::readAgents(const std::string& assetPath) {
    const std::string path = engine_.assets().path(assetPath);
    auto fail = [&](const std::string& why) {
        engine_.log().error("navigation agent sizes '{0}' not read: {1}", path, why);
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("cannot open the file");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("agents") || !j["agents"].is_array() ||
        j["agents"].empty())
        return fail("expected {\"agents\": [...]} with at least one size");
    // Sizes collect here first; agents_ is touched only after the whole file has passed, so an
    // error in the last entry still leaves the old table and its meshes in use.
    std::vector<std::pair<std::string, NavMeshSettings>> table;
    for (const auto& a : j["agents"]) {
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string())
            return fail("every size needs a \"name\"");
        NavMeshSettings s;
        // A missing key counts as fine and leaves `out` at its NavMeshSettings default; a value of
        // the wrong type or outside the range fails the whole table.
        auto number = [&](const char* key, float& out, float lo, float hi) {
            if (!a.contains(key)) return true;
            if (!a[key].is_number() || a[key].get<double>() < lo || a[key].get<double>() > hi)
                return false;
            out = a[key].get<float>();
            return true;
        };
        float tileCells = static_cast<float>(s.tileCells);
        const bool ok = number("radius", s.agentRadius, 0.01f, 50.0f) &&
                        number("height", s.agentHeight, 0.1f, 50.0f) &&
                        number("climb", s.maxClimb, 0.0f, 50.0f) &&
                        number("slope", s.maxSlope, 0.0f, 90.0f) &&
                        number("cellSize", s.cellSize, 0.05f, 10.0f) &&
                        number("cellHeight", s.cellHeight, 0.05f, 10.0f) &&
                        number("detailSampleDistance", s.detailSampleDistance, 0.0f, 100.0f) &&
                        number("tileCells", tileCells, 16.0f, 1024.0f);
        if (!ok) return fail(fmt::format("size '{}' has a value out of range", a["name"].dump()));
        // The fraction is cut off: 64.9 becomes 64.
        s.tileCells = static_cast<int>(tileCells);
        table.emplace_back(a["name"].get<std::string>(), s);
    }
    // This drops the meshes and renumbers the sizes in file order, so an index held from before
    // may now mean another size. A name listed twice ends as one entry with the later settings.
    agents_.clear();
    for (auto& [name, s] : table)
        defineAgent(name, s);
    return true;
}

void NavigationSystem::markDirty() {
    for (Agent& a : agents_)
        a.dirty = true;
}

void NavigationSystem::sceneLoaded() {
    markDirty();
    std::vector<NavMeshAgent*> walkers;
    engine_.world().findComponents(walkers);
    // Flags rather than a list, so many walkers of one size ask for one build. Unknown agent types
    // count towards size 0, and sizes without a walker stay dirty until first used.
    std::vector<bool> wanted(agents_.size(), false);
    for (NavMeshAgent* w : walkers)
        wanted[clampAgent(agentIndex(w->agentType))] = true;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i]) ensureBuilt(static_cast<int>(i));
}

// build() clears the flag even when it fails, so a scene without usable ground is not rebuilt on
// every query, only after the size is marked dirty again.
void NavigationSystem::ensureBuilt(int agent) {
    if (agents_[clampAgent(agent)].dirty) build(agent);
}

const NavMesh& NavigationSystem::mesh(int agent) {
    ensureBuilt(agent);
    Agent& a = agents_[clampAgent(agent)];
    // A size whose build failed gets an empty mesh so that there is something to refer to. The
    // reference ends when a later build or readAgents() replaces the mesh.
    if (!a.mesh) a.mesh = std::make_unique<NavMesh>();
    return *a.mesh;
}

uint64_t NavigationSystem::geometryKey(int agent) {
    std::vector<Collider*> colliders;
    navigationColliders(physics_, colliders);
    return staticGeometryKey(colliders, agents_[clampAgent(agent)].settings);
}

bool NavigationSystem::build(int agent) {
    Agent& a = agents_[clampAgent(agent)];
    a.dirty = false;
    const auto started = std::chrono::steady_clock::now();
    std::vector<Collider*> colliders;
    navigationColliders(physics_, colliders);
    // A level reloaded for another attempt has the same ground: keep the mesh it already has.
    const uint64_t key = staticGeometryKey(colliders, a.settings);
    // ready() is tested as well as the key because mesh() may have put an empty NavMesh here.
    if (a.mesh && a.mesh->ready() && key == a.builtKey) {
        engine_.log().info("navigation mesh ({0}): {1} polygons kept, static geometry unchanged",
                           a.name, a.mesh->polygonCount());
        return true;
    }
    auto fresh = std::make_unique<NavMesh>();
    // A mesh loaded from either store returns at once; only one built below is written to the
    // cache.
    for (const NavMeshCache* store : {&baked_, &cache_})
        if (store->load(key, *fresh)) {
            engine_.log().info("navigation mesh ({0}): {1} polygons in {2} tiles read from '{3}'",
                               a.name, fresh->polygonCount(), fresh->tileCount(),
                               store->pathFor(key));
            a.mesh = std::move(fresh);
            a.builtKey = key;
            return true;
        }
    Soup soup;
    for (Collider* c : colliders) {
        // The specific types are tested first, since the last branch would reduce them to their
        // bounding boxes.
        if (auto* t = dynamic_cast<TerrainCollider*>(c))
            addTerrain(soup, *t);
        else if (auto* m = dynamic_cast<MeshCollider*>(c))
            addMesh(soup, *m);
        else if (c->isActiveAndEnabled())
            addOrientedBox(soup, *c);
    }
    std::string error;
    // The old mesh is passed in for tile reuse, so it has to stay alive until this call is over.
    if (!fresh->build(soup.vertices, soup.triangles, a.settings, error, a.mesh.get())) {
        if (!colliders.empty())
            engine_.log().warning("navigation mesh ({0}) not built from {1} colliders: {2}", a.name,
                                  colliders.size(), error);
        // The old mesh no longer matches the ground; without it, path queries return false instead
        // of leading over geometry that has changed.
        a.mesh.reset();
        a.builtKey = 0;
        return false;
    }
    a.mesh = std::move(fresh);
    a.builtKey = key;
    cache_.store(key, *a.mesh);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    engine_.log().info(
        "navigation mesh ({0}): {1} polygons from {2} colliders, {3} of {4} tiles built, in "
        "{5:.1f} ms",
        a.name, a.mesh->polygonCount(), colliders.size(), a.mesh->tilesBuilt(), a.mesh->tileCount(),
        ms);
    return true;
}

bool NavigationSystem::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                                int agent) {
    ensureBuilt(agent);
    const Agent& a = agents_[clampAgent(agent)];
    // Cleared before the mesh is tested, so a failure for want of a mesh does not leave an earlier
    // path behind.
    corners.clear();
    return a.mesh && a.mesh->findPath(from, to, corners);
}

bool NavigationSystem::nearestPoint(const Vec3& p, float searchRadius, Vec3& out, int agent) {
    ensureBuilt(agent);
    const Agent& a = agents_[clampAgent(agent)];
    // Without a mesh the test stops early and `out` keeps its value.
    return a.mesh && a.mesh->nearestPoint(p, searchRadius, out);
}

}  // namespace engine

// static_colliders — the Bullet shapes of terrain height fields and triangle meshes.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <stb_image.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

// ---- terrain --------------------------------------------------------------------------------

namespace {

// Scaling before comparing keeps lo below hi for a negative scale: samples 0.2 to 0.8 at scale -10
// give -8 to -2. Starting from the first sample keeps zero out of a range that never reaches it.
void heightRange(const TerrainCollider& t, float scaleY, float& lo, float& hi) {
    const int n = t.samples();
    lo = hi = t.sampleHeight(0, 0) * scaleY;
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            const float h = t.sampleHeight(ix, iz) * scaleY;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
}

}  // namespace

bool TerrainCollider::loadHeightmap() {
    int w = 0, h = 0, channels = 0;
    const std::string path = engine().assets().path(heightmap);
    // The final 1 forces one grey byte per pixel whatever the file holds, so the index below needs
    // no channel stride.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 1);
    if (!pixels) {
        log().warning("terrain '{0}': heightmap '{1}' could not be read ({2}); heights kept",
                      object().name(), heightmap, stbi_failure_reason());
        return false;
    }
    // Image row r is the row of samples at z index r; the field is square.
    const int n = std::max(2, std::min(w, h));
    // The shorter image side sets n, so a 513 by 300 image gives 300 samples and loses its last
    // columns. The minimum of 2 keeps n - 1 above zero for the spacing; the clamps below repeat
    // the edge pixel of a one-pixel side.
    std::vector<float> read(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix)
            read[static_cast<size_t>(iz * n + ix)] =
                pixels[std::min(iz, h - 1) * w + std::min(ix, w - 1)] / 255.0f;
    stbi_image_free(pixels);
    // Resolution and heights change together, and only after a full read, so a failed load leaves
    // the old field whole.
    resolution = n;
    heights = std::move(read);
    markChanged();
    return true;
}

void TerrainCollider::onEnable() {
    if (!heightmap.empty() && !heightmapRead_) {
        // Set before loading, so an unreadable image is tried once and not at every enable.
        heightmapRead_ = true;
        loadHeightmap();
    }
    Collider::onEnable();
}

btCollisionShape* TerrainCollider::buildShape(const Vec3& scale, ColliderState& state) const {
    const int n = samples();
    // Bullet keeps a pointer to these samples instead of copying them, so they live in the state
    // and must outlast the shape, unresized.
    state.heightData.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix)
            state.heightData[static_cast<size_t>(iz * n + ix)] = sampleHeight(ix, iz) * scale.y;
    float lo = 0.0f, hi = 0.0f;
    heightRange(*this, scale.y, lo, hi);
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;  // Bullet needs a non-empty height range
    auto* shape = new btHeightfieldTerrainShape(n, n, state.heightData.data(), lo, hi, 1, false);
    // n samples span n - 1 cells: size 100 with 101 samples gives a spacing of 1. The y factor
    // stays 1 because the heights are already scaled.
    shape->setLocalScaling(btVector3(size.x * scale.x / static_cast<float>(n - 1), 1.0f,
                                     size.z * scale.z / static_cast<float>(n - 1)));
    return shape;
}

Vec3 TerrainCollider::shapeOffset(const Vec3& scale) const {
    // Bullet centres a height field on the middle of its box; ours starts at the corner.
    float lo = 0.0f, hi = 0.0f;
    heightRange(*this, scale.y, lo, hi);
    // Must match the widening in buildShape, or a flat field would sit off its box's middle.
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;
    return {0.5f * size.x * scale.x, 0.5f * (lo + hi), 0.5f * size.z * scale.z};
}

Vec3 TerrainCollider::halfExtents(const Vec3& scale) const {
    float lo = 0.0f, hi = 0.0f;
    heightRange(*this, scale.y, lo, hi);
    // A negative scale would give negative extents without the abs.
    return glm::abs(Vec3(0.5f * size.x * scale.x, 0.5f * (hi - lo), 0.5f * size.z * scale.z));
}

// ---- mesh -----------------------------------------------------------------------------------

namespace {

// Covers every vertex, even those no triangle uses; an empty mesh gives a zero box at the origin.
void meshBox(const MeshCollider& m, const Vec3& scale, Vec3& lo, Vec3& hi) {
    lo = hi = Vec3(0.0f);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3 v = m.vertices[i] * scale;
        lo = i ? glm::min(lo, v) : v;
        hi = i ? glm::max(hi, v) : v;
    }
}

}  // namespace

btCollisionShape* MeshCollider::buildShape(const Vec3& scale, ColliderState& state) const {
    // The arrays are refilled in place, so a shape built earlier from this state must no longer be
    // in use.
    state.meshVertices.clear();
    state.meshIndices.clear();
    for (const Vec3& v : vertices) {
        const Vec3 s = v * scale;
        state.meshVertices.insert(state.meshVertices.end(), {s.x, s.y, s.z});
    }
    const auto count = static_cast<int32_t>(vertices.size());
    int skipped = 0;
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Bullet does not check indices, so a bad one would read outside the vertex array.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++skipped;
            continue;
        }
        state.meshIndices.insert(state.meshIndices.end(), {a, b, c});
    }
    if (skipped > 0)
        log().warning("mesh collider '{0}': {1} triangles name missing vertices and were left out",
                      object().name(), skipped);
    // The triangle tree cannot be built from nothing; an empty shape collides with nothing.
    if (state.meshIndices.empty()) return new btEmptyShape();
    // This only points into the state's arrays, with strides of three tightly packed values.
    auto* mesh = new btTriangleIndexVertexArray(
        static_cast<int>(state.meshIndices.size() / 3), state.meshIndices.data(),
        3 * static_cast<int>(sizeof(int32_t)), static_cast<int>(vertices.size()),
        state.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    // The shape does not own its mesh, so the state holds it and must outlive the shape.
    state.mesh.reset(mesh);
    return new btBvhTriangleMeshShape(mesh, true);
}

Vec3 MeshCollider::boundsOffset(const Vec3& scale) const {
    Vec3 lo, hi;
    meshBox(*this, scale, lo, hi);
    return 0.5f * (lo + hi);
}

Vec3 MeshCollider::halfExtents(const Vec3& scale) const {
    Vec3 lo, hi;
    meshBox(*this, scale, lo, hi);
    return 0.5f * (hi - lo);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& type) {
    type.base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles);
}

// A heightmap that loads replaces the resolution and heights given here; they remain in use when
// it cannot be read.
void TerrainCollider::describe(TypeBuilder<TerrainCollider>& type) {
    type.base<Collider>()
        .field<int32_t>("resolution", &TerrainCollider::resolution)
        .field<Vec3>("size", &TerrainCollider::size)
        .field<std::vector<float>>("heights", &TerrainCollider::heights)
        .field("heightmap", &TerrainCollider::heightmap);
}

}  // namespace engine

/*
 * Turns mesh names and height fields into recipes, which pair mesh ids with material slots, and
 * keeps the meshes in one array that those ids index. A name is tried as a primitive, then as a
 * model, and the result is cached even when it is a failure. Terrain is cached by source handle
 * and rebuilt when the field's version differs. Array entries are never erased, only refilled or
 * emptied under a higher version, because ids already handed out must keep their meaning.
 */
#include "engine/render/mesh_library.h"

#include <algorithm>

#include "engine/core/height_field.h"
#include "engine/render/model_catalog.h"

namespace engine {

namespace {

const Vec4 kDefaultSurface{0.82f, 0.82f, 0.82f, 1.0f};  // a primitive with no material
constexpr float kSkirtMargin = 0.25f;  // object units a terrain skirt reaches below its need

// Relies on the mesh's bounds being up to date. The centre is the middle of the box, so the sphere
// is not always the smallest one: a unit box gives radius √0.75, about 0.87. Without vertices the
// radius is 0.
void fitSphere(const MeshData& m, Vec3& centre, float& radius) {
    centre = (m.boundsMin + m.boundsMax) * 0.5f;
    radius = 0.0f;
    for (const MeshVertex& v : m.vertices)
        radius = std::max(radius, glm::length(v.position - centre));
}

}  // namespace

// Takes ownership and returns the array index as the id. Level 0 must be filled before the call,
// since the sphere is fitted to that level alone.
MeshId MeshLibrary::add(std::unique_ptr<LibraryMesh> mesh) {
    fitSphere(mesh->lods[0], mesh->centre, mesh->radius);
    meshes_.push_back(std::move(mesh));
    return static_cast<MeshId>(meshes_.size() - 1);
}

// An unknown name is stored as null, so later calls return at once and a model file added
// afterwards is not noticed by this library.
const MeshRecipe* MeshLibrary::recipe(std::string_view name) {
    if (auto it = named_.find(name); it != named_.end()) return it->second.get();
    auto r = std::make_unique<MeshRecipe>();
    // Primitives come first, so a model file called "box" is never consulted. Both builders fail
    // before adding a mesh, so a failed name uses up no id.
    if (!buildPrimitive(name, *r) && !buildModel(name, *r)) r.reset();
    return named_.emplace(std::string(name), std::move(r)).first->second.get();
}

bool MeshLibrary::buildPrimitive(std::string_view name, MeshRecipe& out) {
    auto mesh = std::make_unique<LibraryMesh>();
    if (!makePrimitive(name, mesh->lods[0], 0)) return false;
    mesh->closed = primitiveIsClosed(name);
    if (primitiveHasLods(name)) {
        mesh->lodCount = kMeshLodCount;
        for (int lod = 1; lod < kMeshLodCount; ++lod)
            makePrimitive(name, mesh->lods[static_cast<size_t>(lod)], lod);
    }
    // The mesh has moved into the library by the next lines, so its centre and radius are read
    // back through the id.
    const MeshId id = add(std::move(mesh));
    out.pieces.push_back({id, 0, kDefaultSurface, false});
    out.centre = meshes_[id]->centre;
    out.radius = meshes_[id]->radius;
    return true;
}

bool MeshLibrary::buildModel(std::string_view name, MeshRecipe& out) {
    const ModelDef* def = models_ ? models_->find(name) : nullptr;
    if (!def || def->parts.empty()) return false;
    // Parts group by slot, and by whether their own colour is see-through, so that a group
    // is drawn in one pass: opaque groups never wait for the far-to-near translucent pass.
    struct Group {
        int slot;
        bool translucent;
        std::unique_ptr<LibraryMesh> mesh;
    };
    std::vector<Group> groups;
    auto whole = std::make_unique<LibraryMesh>();
    bool anyTranslucent = false;
    // The two coarsest levels leave out parts too small to read at the size they are drawn
    // (lights, handles): a part under this share of the model's size, unless the model file
    // says itself at which levels the part is drawn.
    constexpr float kSmallPartShare = 0.12f;
    // Half the diagonal of the scale, as if the part were a unit box. With a model radius of 2.5
    // the limit is 0.3, so a 0.3 cube (about 0.26) counts as small and is left out of levels 2 and
    // 3.
    auto partRadius = [](const ModelPart& p) { return 0.5f * glm::length(p.scale); };
    float modelRadius = 0.0f;
    for (const ModelPart& part : def->parts)
        modelRadius = std::max(modelRadius, glm::length(part.position) + partRadius(part));
    for (const ModelPart& part : def->parts) {
        const bool translucent = part.color.a < 0.999f;
        anyTranslucent = anyTranslucent || translucent;
        const bool explicitLods = part.firstLod > 0 || part.lastLod < kMeshLodCount - 1;
        const bool small = !explicitLods && partRadius(part) < kSmallPartShare * modelRadius;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) {
            return x.slot == part.slot && x.translucent == translucent;
        });
        if (g == groups.end()) {
            groups.push_back({part.slot, translucent, std::make_unique<LibraryMesh>()});
            // push_back may have moved the array, so the iterator is taken again.
            g = groups.end() - 1;
        }
        const Mat4 placement = partMatrix(part);
        const bool closed = primitiveIsClosed(part.primitive);
        // A single open part, such as a plane, makes its whole group open, and the merged mesh
        // too.
        g->mesh->closed = g->mesh->closed && closed;
        whole->closed = whole->closed && closed;
        for (int lod = 0; lod < kMeshLodCount; ++lod) {
            MeshData primitive;
            if ((small && lod >= kMeshLodCount - 2) || lod < part.firstLod || lod > part.lastLod)
                continue;
            if (!makePrimitive(part.primitive, primitive, lod)) continue;
            appendMesh(g->mesh->lods[static_cast<size_t>(lod)], primitive, placement, part.color);
            appendMesh(whole->lods[static_cast<size_t>(lod)], primitive, placement, part.color);
        }
    }
    for (Group& g : groups) {
        g.mesh->lodCount = kMeshLodCount;
        const MeshId id = add(std::move(g.mesh));
        // White fallback, because the part colours are already baked into the vertices and another
        // colour would multiply them. Pieces follow the order in which the parts first use each
        // group.
        out.pieces.push_back({id, g.slot, Vec4(1.0f), g.translucent});
    }
    whole->lodCount = kMeshLodCount;
    out.whole = {add(std::move(whole)), -1, Vec4(1.0f), anyTranslucent};
    out.centre = meshes_[out.whole.mesh]->centre;
    out.radius = meshes_[out.whole.mesh]->radius;
    return true;
}

const MeshRecipe& MeshLibrary::terrain(Handle source, const HeightField& field) {
    const uint64_t key = (static_cast<uint64_t>(source.index) << 32) | source.generation;
    TerrainEntry& e = terrains_[key];
    // A new entry has version 0, which a field might also report, so the test for pieces is what
    // forces the first build.
    if (!e.recipe.pieces.empty() && e.version == field.version()) return e.recipe;
    const int cells = field.samples() - 1;
    // Rounds up: 129 samples make 128 cells and 6 tiles per side, the last one starting at cell
    // 120 and covering only 8.
    const int tilesPerSide = (cells + kTerrainTileCells - 1) / kTerrainTileCells;
    const size_t tiles = static_cast<size_t>(tilesPerSide) * static_cast<size_t>(tilesPerSide);
    // A changed field of the same size rebuilds its tiles in place, under their ids.
    const bool reuse = e.recipe.pieces.size() == tiles;
    if (!reuse) {
        dropRecipe(e.recipe);
        e.recipe = MeshRecipe{};
        e.recipe.tiled = true;
    }
    MeshData all;
    for (int tz = 0; tz < tilesPerSide; ++tz)
        for (int tx = 0; tx < tilesPerSide; ++tx) {
            auto mesh = std::make_unique<LibraryMesh>();
            mesh->closed = false;
            mesh->lodCount = kMeshLodCount;
            const int x = tx * kTerrainTileCells, z = tz * kTerrainTileCells;
            for (int lod = 0; lod < kMeshLodCount; ++lod) {
                // Steps 1, 2, 4 and 8 all divide the 24 cells of a full tile, so its corners are
                // kept samples at every level.
                const int step = 1 << lod;
                const float error = terrainTileError(field, x, z, kTerrainTileCells, step);
                // The skirt reaches below the lowest a finer neighbour's edge can run.
                const float skirt = lod == 0 ? 0.0f : error + kSkirtMargin;
                mesh->lods[static_cast<size_t>(lod)] =
                    makeTerrainTile(field, x, z, kTerrainTileCells, step, skirt);
                mesh->heightError[static_cast<size_t>(lod)] = error;
            }
            mesh->steepestSlope = terrainTileSlope(field, x, z, kTerrainTileCells);
            // Gathers full-detail vertices for the bounds of the whole terrain. This must happen
            // before the mesh is moved away below.
            all.vertices.insert(all.vertices.end(), mesh->lods[0].vertices.begin(),
                                mesh->lods[0].vertices.end());
            const size_t index = static_cast<size_t>(tz * tilesPerSide + tx);
            if (reuse) {
                LibraryMesh& old = *meshes_[e.recipe.pieces[index].mesh];
                // The move overwrites the version with the new mesh's 1, so the old count is saved
                // and put back one higher; otherwise the GPU side could miss the change. The
                // sphere is fitted here because add() is not called.
                const uint64_t version = old.version + 1;
                fitSphere(mesh->lods[0], mesh->centre, mesh->radius);
                old = std::move(*mesh);
                old.version = version;
            } else {
                e.recipe.pieces.push_back({add(std::move(mesh)), 0, kDefaultSurface, false});
            }
        }
    all.computeBounds();
    fitSphere(all, e.recipe.centre, e.recipe.radius);
    e.version = field.version();
    return e.recipe;
}

// Frees the mesh data but keeps each slot, with its version moved on so that the emptied mesh is
// seen as a change.
void MeshLibrary::dropRecipe(const MeshRecipe& recipe) {
    for (const MeshPiece& p : recipe.pieces) {
        LibraryMesh& m = *meshes_[p.mesh];
        const uint64_t version = m.version + 1;
        m = LibraryMesh{};
        m.version = version;
    }
}

// References returned by terrain() are invalid after this. Named recipes are untouched.
void MeshLibrary::dropTerrains() {
    for (auto& [key, e] : terrains_)
        dropRecipe(e.recipe);
    terrains_.clear();
}

}  // namespace engine

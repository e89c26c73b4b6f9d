// mesh_library — every mesh the renderer can draw, built on the CPU and named by a number.
//
// A MeshRenderer names its mesh by text; the library turns that name once into a recipe: the
// meshes to draw and the material slot that colours each. A primitive is one mesh. A model is
// merged into one mesh per material slot (its parts' own colours baked into the vertices), plus
// one whole mesh for a renderer that repaints none of the model's slots. Round shapes carry
// levels of detail. Terrains are built from their height field, in tiles that each keep four
// levels (every 1st, 2nd, 4th and 8th sample, the coarser ones with skirts over the cracks at
// their edges), and rebuilt when the field changes.
// The GPU side uploads meshes by id and re-uploads when `version` moves.
// Depends on: mesh_data, model_catalog, engine/core (handles).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/render/mesh_data.h"

namespace engine {

class ModelCatalog;
struct HeightField;

using MeshId = uint32_t;
inline constexpr MeshId kNoMesh = 0xffffffffu;

struct LibraryMesh {
    std::array<MeshData, kMeshLodCount> lods;  // level 0 is the full mesh
    int lodCount = 1;                          // levels that differ
    Vec3 centre{0.0f};                         // of the bounds, object units
    float radius = 0.0f;                       // bounding sphere around `centre`
    bool closed = true;                        // encloses a volume: no face seen from behind
    uint64_t version = 1;                      // bumped when the mesh is rebuilt
    // Terrain tiles only: how far each level strays from the full ground (object units, up),
    // and the steepest rise over run of the full ground.
    std::array<float, kMeshLodCount> heightError{};
    float steepestSlope = 0.0f;
};

// One mesh of a recipe and where its colour comes from.
struct MeshPiece {
    MeshId mesh = kNoMesh;     // in the library
    int slot = 0;              // material slot of the renderer; −1 never takes a material
    Vec4 fallback{1.0f};       // colour with no material in the slot (times the vertex colours)
    bool translucent = false;  // its own colours are see-through
};

struct MeshRecipe {
    std::vector<MeshPiece> pieces;  // by slot; drawn when a renderer repaints any slot
    MeshPiece whole;                // every piece in one mesh; `mesh` is kNoMesh for primitives
    Vec3 centre{0.0f};              // bounds of all pieces, object units
    float radius = 0.0f;
    bool tiled = false;  // pieces are tiles of one large surface, culled one by one
};

class MeshLibrary {
public:
    static constexpr int kTerrainTileCells = 24;

    // Models come from `models` (none without one); primitives and terrains need nothing.
    explicit MeshLibrary(ModelCatalog* models = nullptr) : models_(models) {}

    // The recipe of a primitive or model name; null for an unknown name. Built on first use.
    const MeshRecipe* recipe(std::string_view name);
    // The terrain of a height-field component `source`, in square tiles of
    // `kTerrainTileCells` cells that are culled one by one; rebuilt when the field's version
    // moves.
    const MeshRecipe& terrain(Handle source, const HeightField& field);
    // Drops the terrain meshes (their components end with the scene); their ids stay unused.
    void dropTerrains();

    const LibraryMesh& mesh(MeshId id) const { return *meshes_[id]; }
    size_t meshCount() const { return meshes_.size(); }

private:
    MeshId add(std::unique_ptr<LibraryMesh> mesh);
    bool buildPrimitive(std::string_view name, MeshRecipe& out);
    bool buildModel(std::string_view name, MeshRecipe& out);
    void dropRecipe(const MeshRecipe& recipe);  // empties its meshes, keeping their ids

    ModelCatalog* models_;                              // model files, may be null
    std::vector<std::unique_ptr<LibraryMesh>> meshes_;  // by id; dropped terrains stay empty
    std::map<std::string, std::unique_ptr<MeshRecipe>, std::less<>> named_;  // null: unknown
    struct TerrainEntry {
        MeshRecipe recipe;     // one piece
        uint64_t version = 0;  // of the height field it was built from
    };
    std::map<uint64_t, TerrainEntry> terrains_;  // by source handle
};

}  // namespace engine

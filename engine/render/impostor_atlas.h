// impostor_atlas — where far copies of a mesh are drawn from: pictures of it taken once.
//
// A copy only a few dozen pixels tall costs a software renderer about as much per triangle as
// a near one, yet shows nothing a picture could not. So each mesh that is drawn that small
// gets a block of cells in one square atlas: a picture of it (colour, coverage and normals)
// from every one of `kYawSteps` directions around it at each of `kElevations` heights. A far
// copy is then one card facing the camera, textured from the cell whose direction is nearest
// the one the camera sees it from, and lit per pixel from the stored normals, so any tint,
// sun or shadow still applies. Directions are in the mesh's own space: a turned copy picks
// another cell, a scaled one scales its card.
// This class only lays the atlas out and picks cells; the OpenGL renderer takes the pictures
// of the blocks `takeUnbaked` hands it.
// Depends on: engine/core (math), mesh_library (ids).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_library.h"

namespace engine {

class ImpostorAtlas {
public:
    static constexpr int kCellPixels = 64;    // texels per side of a cell
    static constexpr int kCellsPerSide = 32;  // of the square atlas
    static constexpr int kAtlasPixels = kCellPixels * kCellsPerSide;
    static constexpr int kYawSteps = 12;  // directions around, 30° apart
    static constexpr std::array<float, 3> kElevations{5.0f, 30.0f, 60.0f};  // degrees up
    static constexpr int kCellsPerMesh = kYawSteps * static_cast<int>(kElevations.size());
    static constexpr int kMeshCapacity = kCellsPerSide * kCellsPerSide / kCellsPerMesh;

    // The first cell of the mesh's block, made on first use; −1 when the atlas is full.
    int block(MeshId mesh, uint64_t version);
    // The blocks made or outdated since the last call, to be pictured before they are drawn.
    std::vector<MeshId> takeUnbaked();
    // Forgets every block (the pictures went with the renderer's context).
    void clear();
    int meshes() const { return static_cast<int>(blocks_.size()); }
    int firstCell(MeshId mesh) const;  // −1 without a block

    // The cell of a block that pictures a mesh seen from `towardsViewer` (its own space).
    static int cellFor(Vec3 towardsViewer);
    // The unit direction from the mesh towards the camera that took cell `cell` of a block.
    static Vec3 cellDirection(int cell);
    // The card's right and up axes for that direction (mesh space, unit, left-handed).
    static void cellAxes(Vec3 towardsViewer, Vec3& right, Vec3& up);

private:
    struct Block {
        int firstCell;     // in the atlas
        uint64_t version;  // of the mesh when pictured
    };
    std::unordered_map<MeshId, Block> blocks_;  // by mesh
    std::vector<MeshId> unbaked_;               // blocks waiting for their pictures
};

}  // namespace engine

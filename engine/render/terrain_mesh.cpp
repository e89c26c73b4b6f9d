#include "engine/render/terrain_mesh.h"
#include "engine/core/reflection.h"

#include <algorithm>

namespace engine {

float TerrainMesh::heightAt(int ix, int iz) const {
    const int n = std::max(2, resolution);
    ix = std::clamp(ix, 0, n - 1);
    iz = std::clamp(iz, 0, n - 1);
    const size_t i = static_cast<size_t>(iz) * static_cast<size_t>(n) + static_cast<size_t>(ix);
    return i < heights.size() ? heights[i] * size.y : 0.0f;
}

void TerrainMesh::describe(TypeBuilder<TerrainMesh>& type) {
    type.field("resolution", &TerrainMesh::resolution)
        .field("size", &TerrainMesh::size)
        .field("heights", &TerrainMesh::heights);
}

}  // namespace engine

/*
 * Describes the terrain's resolution, size and heights for reflection; the component inherits
 * these fields rather than declaring them.
 */
#include "engine/render/terrain_mesh.h"

#include "engine/core/reflection.h"

namespace engine {

void TerrainMesh::describe(TypeBuilder<TerrainMesh>& type) {
    type.field<int32_t>("resolution", &TerrainMesh::resolution)
        .field<Vec3>("size", &TerrainMesh::size)
        .field<std::vector<float>>("heights", &TerrainMesh::heights);
}

}  // namespace engine

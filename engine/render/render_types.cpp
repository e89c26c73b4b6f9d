/*
 * Ties the terrain component type to its scene name in the registry.
 */
#include "engine/render/render_types.h"

#include "engine/core/reflection.h"
#include "engine/render/terrain_mesh.h"

namespace engine {

void registerRenderTypes(Registry& r) {
    r.component<TerrainMesh>("TerrainMesh");
}

}  // namespace engine

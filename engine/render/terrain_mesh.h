// terrain_mesh — a height field drawn as the ground of a level, with no physics.
//
// A MeshRenderer with mesh "terrain" on the same object draws it with its first material.
// Ground that cars drive on has a TerrainCollider instead: the same HeightField, with the
// same fields in the scene data, which the renderer draws the same way; this component is for
// scenery heights.
#pragma once

#include "engine/core/component.h"
#include "engine/core/height_field.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class TerrainMesh : public Component, public HeightField {
public:
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<TerrainMesh>& type);
};

}  // namespace engine

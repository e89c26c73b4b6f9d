// terrain_mesh — a height field drawn as the ground of a level.
//
// Heights are fractions (0 to 1) of `size.y`, `resolution` × `resolution` samples in rows
// along +z; the field covers `size.x` × `size.z` from the object's origin. A MeshRenderer with
// mesh "terrain" on the same object draws it with its first material. Ground that cars drive
// on has a TerrainCollider instead (same fields), which the renderer draws the same way; this
// component is for scenery heights with no physics.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class TerrainMesh : public Component {
public:
    // Height in object units at sample (ix, iz), clamped to the field.
    float heightAt(int ix, int iz) const;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<TerrainMesh>& type);

    int resolution = 2;                // samples per side, at least 2
    Vec3 size{100.0f, 10.0f, 100.0f};  // width, height of a 1 sample, length
    std::vector<float> heights;        // resolution², row by row; missing samples are 0
};

}  // namespace engine

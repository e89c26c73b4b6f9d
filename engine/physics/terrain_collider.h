// terrain_collider — a static height field, the ground of a level.
//
// Same layout as the terrain the renderer draws: `resolution` × `resolution` samples, row by
// row along +z (sample (ix, iz) is heights[iz * resolution + ix]), each a fraction 0..1 of
// `size.y`; the field covers size.x × size.z from the object's origin. A grey-scale PNG named
// by `heightmap` (relative to the asset folder) replaces `heights` when it loads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflection_fwd.h"
#include "engine/physics/collider.h"

namespace engine {

class TerrainCollider : public Collider {
public:
    void onEnable() override;

    btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const override;
    Vec3 shapeOffset(const Vec3& scale) const override;
    Vec3 halfExtents(const Vec3& scale) const override;
    bool staticOnly() const override { return true; }
    const char* kind() const override { return "TerrainCollider"; }

    // Height in object units at sample (ix, iz), clamped to the field.
    float sampleHeight(int ix, int iz) const;
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<TerrainCollider>& type);

    int samples() const { return resolution < 2 ? 2 : resolution; }
    // Loads `heightmap` into `heights`; false (with a log line) when it cannot be read.
    bool loadHeightmap();

    int32_t resolution = 2;            // samples per side, at least 2
    Vec3 size{100.0f, 10.0f, 100.0f};  // width, height of a sample of 1, length
    std::vector<float> heights;        // resolution², row by row; missing samples are 0
    std::string heightmap;             // optional grey-scale PNG in the asset folder

private:
    bool heightmapRead_ = false;  // the PNG was tried once
};

}  // namespace engine

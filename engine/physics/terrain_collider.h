// terrain_collider — a static height field, the ground of a level.
//
// The field is the HeightField type the terrain renderer draws too (layout in height_field.h).
// A grey-scale PNG named by `heightmap` (relative to the asset folder) replaces `heights` when
// it loads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/height_field.h"
#include "engine/core/reflection_fwd.h"
#include "engine/physics/collider.h"

namespace engine {

class TerrainCollider : public Collider, public HeightField {
public:
    void onEnable() override;

    btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const override;
    Vec3 shapeOffset(const Vec3& scale) const override;
    Vec3 halfExtents(const Vec3& scale) const override;
    bool staticOnly() const override { return true; }
    const char* kind() const override { return "TerrainCollider"; }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<TerrainCollider>& type);

    // Loads `heightmap` into `heights`; false (with a log line) when it cannot be read.
    bool loadHeightmap();

    std::string heightmap;  // optional grey-scale PNG in the asset folder

private:
    bool heightmapRead_ = false;  // the PNG was tried once
};

}  // namespace engine

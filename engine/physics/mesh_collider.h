// mesh_collider — a static triangle mesh (buildings, ramps, road pieces).
//
// Always static: under a Rigidbody it still collides as part of the scene, not of the body.
#pragma once

#include <vector>

#include "engine/core/reflection_fwd.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const override;
    Vec3 shapeOffset(const Vec3&) const override { return Vec3(0.0f); }
    Vec3 halfExtents(const Vec3& scale) const override;
    bool staticOnly() const override { return true; }
    const char* kind() const override { return "MeshCollider"; }
    Vec3 boundsOffset(const Vec3& scale) const override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<MeshCollider>& type);

    std::vector<Vec3> vertices;      // object units
    std::vector<int32_t> triangles;  // three vertex indices per triangle
};

}  // namespace engine

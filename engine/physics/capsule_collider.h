// capsule_collider — a capsule along one of the object's axes.
#pragma once

#include "engine/core/reflection_fwd.h"
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const override;
    Vec3 halfExtents(const Vec3& scale) const override;
    const char* kind() const override { return "CapsuleCollider"; }
    float volume(const Vec3& scale) const override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<CapsuleCollider>& type);

    float radius = 0.5f;    // of the round ends, object units
    float height = 2.0f;    // end to end, caps included
    int32_t direction = 1;  // axis: 0 x, 1 y, 2 z
};

}  // namespace engine

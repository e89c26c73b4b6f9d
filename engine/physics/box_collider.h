// box_collider — an oriented box.
#pragma once

#include "engine/core/reflection_fwd.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const override;
    Vec3 halfExtents(const Vec3& scale) const override { return 0.5f * size * glm::abs(scale); }
    const char* kind() const override { return "BoxCollider"; }
    float volume(const Vec3& scale) const override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<BoxCollider>& type);

    Vec3 size{1.0f};  // edge lengths in the object's frame
};

}  // namespace engine

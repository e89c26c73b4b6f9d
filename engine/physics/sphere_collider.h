// sphere_collider — a sphere; the largest axis of the object's scale sets its radius.
#pragma once

#include "engine/core/reflection_fwd.h"
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const override;
    Vec3 halfExtents(const Vec3& scale) const override { return Vec3(scaledRadius(scale)); }
    const char* kind() const override { return "SphereCollider"; }
    float volume(const Vec3& scale) const override;
    float scaledRadius(const Vec3& scale) const;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<SphereCollider>& type);

    float radius = 0.5f;  // in object units
};

}  // namespace engine

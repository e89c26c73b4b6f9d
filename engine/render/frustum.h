// frustum — the six planes of a view volume, and sphere tests against them.
//
// Built from a view-projection matrix whose clip volume is −w ≤ x, y, z ≤ w (OpenGL's), so the
// same code bounds the camera's perspective and the sun's orthographic shadow box.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine {

// A sphere around an object's visible parts, in world units.
struct BoundingSphere {
    Vec3 centre{0.0f};    // world position
    float radius = 0.0f;  // world units
};

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Mat4& viewProjection);

    // False only when the sphere lies wholly outside one of the planes.
    bool intersects(const BoundingSphere& sphere) const;
    // The same for the sphere swept along `sweep` (a capsule): false only when every position
    // of the sphere on the way lies outside one plane.
    bool intersects(const BoundingSphere& sphere, Vec3 sweep) const;

private:
    std::array<Vec4, 6> planes_{};  // inward normals (xyz, unit length) and offsets (w)
};

}  // namespace engine

// primitive_colliders — the Bullet shapes of boxes, spheres and capsules.
#include <algorithm>
#include <numbers>

#include "engine/core/reflection.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

namespace {

// Bullet rounds convex shapes by a margin kept inside their size; small shapes need less.
void fitMargin(btCollisionShape& shape, float smallestHalf) {
    // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 up it stays at 0.04, and
    // below 0.005 at 0.001.
    shape.setMargin(std::clamp(smallestHalf * 0.2f, 0.001f, 0.04f));
}

}  // namespace

btCollisionShape* BoxCollider::buildShape(const Vec3& scale, ColliderState&) const {
    // The floor keeps a box with a zero size or scale on one axis from becoming a shape without
    // thickness.
    const Vec3 h = glm::max(halfExtents(scale), Vec3(0.001f));
    auto* shape = new btBoxShape(toBt(h));
    fitMargin(*shape, std::min({h.x, h.y, h.z}));  // a box keeps its full size
    return shape;
}

float BoxCollider::volume(const Vec3& scale) const {
    // Takes the raw size without the floor of buildShape, so a flat box has volume 0 although its
    // shape is slightly thick.
    const Vec3 s = size * glm::abs(scale);
    return s.x * s.y * s.z;
}

float SphereCollider::scaledRadius(const Vec3& scale) const {
    const Vec3 a = glm::abs(scale);
    // The largest axis wins because the shape must stay round: radius 0.5 under scale (1, 2, -3)
    // gives 1.5.
    return std::max(radius * std::max({a.x, a.y, a.z}), 0.001f);
}

btCollisionShape* SphereCollider::buildShape(const Vec3& scale, ColliderState&) const {
    return new btSphereShape(scaledRadius(scale));
}

float SphereCollider::volume(const Vec3& scale) const {
    const float r = scaledRadius(scale);
    return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
}

namespace {

struct CapsuleSize {
    float radius;  // world units
    float half;    // half length of the straight part
};

CapsuleSize capsuleSize(const CapsuleCollider& c, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    const int axis = std::clamp(c.direction, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, a[i]);
    // The thicker of the two cross axes sets the radius, since a capsule's section is a circle.
    const float r = std::max(c.radius * across, 0.001f);
    const float len = c.height * a[axis];
    // The height includes both caps: radius 0.5 and height 2 at unit scale leave half = 0.5. A
    // height below the diameter gives 0, a plain sphere taller than the height asked for.
    return {r, std::max(0.5f * len - r, 0.0f)};
}

}  // namespace

btCollisionShape* CapsuleCollider::buildShape(const Vec3& scale, ColliderState&) const {
    const CapsuleSize s = capsuleSize(*this, scale);
    switch (std::clamp(direction, 0, 2)) {
        case 0:
            // Bullet wants the full distance between the cap centres, hence twice the half length.
            return new btCapsuleShapeX(s.radius, 2.0f * s.half);
        case 2:
            return new btCapsuleShapeZ(s.radius, 2.0f * s.half);
        default:
            return new btCapsuleShape(s.radius, 2.0f * s.half);
    }
}

Vec3 CapsuleCollider::halfExtents(const Vec3& scale) const {
    const CapsuleSize s = capsuleSize(*this, scale);
    Vec3 h(s.radius);
    // Radius 0.5 and half 0.5 along y give (0.5, 1, 0.5).
    h[std::clamp(direction, 0, 2)] += s.half;
    return h;
}

float CapsuleCollider::volume(const Vec3& scale) const {
    const CapsuleSize s = capsuleSize(*this, scale);
    const float r = s.radius;
    // A cylinder plus two half spheres, with pi * r * r factored out.
    return std::numbers::pi_v<float> * r * r * (2.0f * s.half + 4.0f / 3.0f * r);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& type) {
    type.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& type) {
    type.base<Collider>().field("radius", &SphereCollider::radius);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& type) {
    type.base<Collider>().field("size", &BoxCollider::size);
}

}  // namespace engine

// follower_sight — see the header.
#include "app/follower_sight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/level/PAthFollow.h"

namespace curbside {

using engine::Vec3;

// Takes a snapshot of the follower's pose and range; the rays do not move with it, so build a new
// one after the follower moves. With sensing off no ray is added, and sees and reaches both answer
// false.
FollowerSight::FollowerSight(const game::PAthFollow& follower) {
    using game::PAthFollow;
    if (follower.distanceToTruck <= PAthFollow::kSensingOffBelow) return;
    const engine::SceneObject& self = follower.object();
    const Vec3 origin = self.position() + engine::kUp * follower.height;
    const Vec3 ahead = self.forward();
    const Vec3 right = self.right();
    float flank = 0.0f;
    if (const auto* body = self.getComponent<engine::BoxCollider>())
        flank = std::max(0.0f, body->halfExtents(self.localScale()).x - PAthFollow::kFlankInset);
    rays_[count_++] = {origin, ahead, follower.distanceToTruck};
    // Without a box collider, or with one no wider than the inset allows, the flank rays would
    // coincide with the middle one and are left out.
    if (flank > 0.0f) {
        rays_[count_++] = {origin + right * flank, ahead, follower.distanceToTruck};
        rays_[count_++] = {origin - right * flank, ahead, follower.distanceToTruck};
    }
    const float side = follower.distanceToTruck - PAthFollow::kSidesShorter;
    if (side > 0.0f) {
        rays_[count_++] = {origin, right, side};
        rays_[count_++] = {origin, -right, side};
    }
}

bool FollowerSight::sees(engine::PhysicsWorld& physics, const engine::SceneObject& vehicle) const {
    engine::RaycastHit hit;
    for (int i = 0; i < count_; ++i) {
        const Ray& r = rays_[static_cast<size_t>(i)];
        if (!physics.raycast(r.origin, r.direction, r.length, hit)) continue;
        // The collider that was hit may sit on a child, so the search climbs through its parents.
        // A ray stopped by something else does not count, even with the vehicle behind it.
        for (const engine::SceneObject* o = hit.object(); o; o = o->parent())
            if (o == &vehicle) return true;
    }
    return false;
}

bool FollowerSight::reaches(const engine::SceneObject& vehicle, float margin) const {
    const auto* box = vehicle.getComponent<engine::BoxCollider>();
    if (!box) return false;
    const Vec3 centre = vehicle.position() + vehicle.rotation() * box->center;
    // Dropping the height shortens the forward vector when the vehicle is pitched, so it is
    // normalised again before it serves as an axis.
    const glm::vec2 forward = glm::normalize(glm::vec2(vehicle.forward().x, vehicle.forward().z));
    const glm::vec2 right(forward.y, -forward.x);
    const Vec3 half = box->halfExtents(vehicle.localScale());
    const glm::vec2 extent(half.x + margin, half.z + margin);  // across, along
    for (int i = 0; i < count_; ++i) {
        const Ray& r = rays_[static_cast<size_t>(i)];
        // The ray as seen from above, in the footprint's own axes, clipped slab by slab.
        const glm::vec2 d(r.direction.x, r.direction.z);
        const glm::vec2 o(r.origin.x - centre.x, r.origin.z - centre.z);
        const glm::vec2 start(glm::dot(o, right), glm::dot(o, forward));
        // Spans the whole ray, so t runs from 0 at its origin to 1 at its end.
        const glm::vec2 step = glm::vec2(glm::dot(d, right), glm::dot(d, forward)) * r.length;
        float lo = 0.0f, hi = 1.0f;
        for (int axis = 0; axis < 2 && lo <= hi; ++axis) {
            if (std::abs(step[axis]) < 1e-6f) {
                // A ray parallel to this slab never crosses its edges: outside it, hi = -1 rules
                // the ray out; inside, the slab sets no limit, and the division by almost zero is
                // skipped.
                if (std::abs(start[axis]) > extent[axis]) hi = -1.0f;
                continue;
            }
            float t0 = (-extent[axis] - start[axis]) / step[axis];
            float t1 = (extent[axis] - start[axis]) / step[axis];
            if (t0 > t1) std::swap(t0, t1);
            // Keeps the part of the ray inside both slabs. With extent 1, start -3 and step 4, it
            // enters at 0.5 and leaves at 1.
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
        }
        if (lo <= hi) return true;
    }
    return false;
}

}  // namespace curbside

// precise_ray — Bullet's closest-hit ray callback with exact hits on boxes.
//
// Bullet casts rays against convex shapes with an iterative convex cast whose tolerance grows
// with the shape's size: against a box of a few hundred metres (a road slab, a test floor)
// a short ray such as a wheel's misses or lands centimetres off about one time in five.
// Stand-alone boxes are therefore hit analytically (a slab test in the box's frame) and every
// other shape is left to Bullet. A ray that starts inside a box does not hit it, as for
// Bullet's own shapes. Subclasses choose which objects count with `accepts`.
// Used by the physics layer's ray casts and the vehicle package's wheel rays; Bullet only.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

class PreciseClosestRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    PreciseClosestRay(const btVector3& from, const btVector3& to);

    // Whether the object may be hit at all.
    virtual bool accepts(const btCollisionObject& object) const = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override;

private:
    // Records the hit on a box object if it is nearer than the best so far.
    void hitBox(const btCollisionObject& object, const btBoxShape& box);
};

}  // namespace engine

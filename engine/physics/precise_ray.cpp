// precise_ray — the slab test of a ray against an oriented box.
#include "engine/physics/precise_ray.h"

#include <algorithm>
#include <cmath>

namespace engine {

PreciseClosestRay::PreciseClosestRay(const btVector3& from, const btVector3& to)
    : ClosestRayResultCallback(from, to) {}

bool PreciseClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!accepts(*object)) return false;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    // Bullet asks this per candidate of its broadphase walk and offers no other hook for the
    // narrow phase; the hit is recorded here and Bullet is told to skip the object.
    const_cast<PreciseClosestRay*>(this)->hitBox(*object, *static_cast<const btBoxShape*>(shape));
    return false;
}

void PreciseClosestRay::hitBox(const btCollisionObject& object, const btBoxShape& box) {
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3 from = toLocal(m_rayFromWorld);
    const btVector3 delta = toLocal(m_rayToWorld) - from;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = -1.0f, exit = 1.0f;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(delta[axis]) < 1e-12f) {
            if (std::abs(from[axis]) > half[axis]) return;  // parallel and outside the slab
            continue;
        }
        btScalar t0 = (-half[axis] - from[axis]) / delta[axis];
        btScalar t1 = (half[axis] - from[axis]) / delta[axis];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) enter = t0, enterAxis = axis;
        exit = std::min(exit, t1);
        if (enter > exit) return;
    }
    if (enterAxis < 0 || enter < 0.0f || enter > 1.0f || enter >= m_closestHitFraction) return;
    btVector3 normal(0, 0, 0);
    normal[enterAxis] = delta[enterAxis] > 0.0f ? -1.0f : 1.0f;
    btCollisionWorld::LocalRayResult result(&object, nullptr,
                                            object.getWorldTransform().getBasis() * normal, enter);
    addSingleResult(result, true);
}

}  // namespace engine

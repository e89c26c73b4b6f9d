// region_rays — see the header.
#include "engine/physics/region_rays.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

// Leaves this close outside the box are kept too: a ray inside the box that grazes a leaf's
// box is then still offered it, whatever the rounding of the two tests.
constexpr btScalar kSlack = 0.05f;

bool touches(const btDbvtVolume& volume, const btVector3& lo, const btVector3& hi) {
    const btVector3& a = volume.Mins();
    const btVector3& b = volume.Maxs();
    return a.x() <= hi.x() && b.x() >= lo.x() && a.y() <= hi.y() && b.y() >= lo.y() &&
           a.z() <= hi.z() && b.z() >= lo.z();
}

}  // namespace

bool RegionRays::gather(const btVector3& lo, const btVector3& hi) {
    leaves_.clear();
    lo_ = btVector3(1, 1, 1);
    hi_ = btVector3(0, 0, 0);
    const auto* broadphase = dynamic_cast<const btDbvtBroadphase*>(world_.getBroadphase());
    if (!broadphase) return false;
    const btVector3 slack(kSlack, kSlack, kSlack);
    // Bullet's ray test walks the moving objects' tree first, then the still ones'.
    walk(broadphase->m_sets[0].m_root, lo - slack, hi + slack);
    walk(broadphase->m_sets[1].m_root, lo - slack, hi + slack);
    lo_ = lo;
    hi_ = hi;
    return true;
}

void RegionRays::walk(const btDbvtNode* root, const btVector3& lo, const btVector3& hi) {
    if (!root) return;
    // Depth first from a stack, the second child popped first: Bullet's own order.
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        if (!touches(node->volume, lo, hi)) continue;
        if (node->isinternal()) {
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
        } else {
            leaves_.push_back(node);
        }
    }
}

bool RegionRays::covers(const btVector3& from, const btVector3& to) const {
    for (int axis = 0; axis < 3; ++axis) {
        if (from[axis] < lo_[axis] || from[axis] > hi_[axis]) return false;
        if (to[axis] < lo_[axis] || to[axis] > hi_[axis]) return false;
    }
    return true;
}

void RegionRays::rayTest(const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& callback) const {
    // The ray's set-up and the per-leaf test as Bullet's ray test does them.
    btTransform fromTrans, toTrans;
    fromTrans.setIdentity();
    fromTrans.setOrigin(from);
    toTrans.setIdentity();
    toTrans.setOrigin(to);
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        inverse[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT)
                                                         : btScalar(1.0) / direction[axis];
        signs[axis] = inverse[axis] < 0.0;
    }
    const btScalar lambdaMax = direction.dot(to - from);
    for (const btDbvtNode* leaf : leaves_) {
        const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
        btScalar tmin = 1.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) continue;
        if (callback.m_closestHitFraction == btScalar(0.0f)) return;  // nothing can be nearer
        auto* object = static_cast<btCollisionObject*>(
            static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
        if (callback.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
    }
}

}  // namespace engine

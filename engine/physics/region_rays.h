// region_rays — several short ray casts that all lie in one box, for the price of one
// broadphase search (physics layer and vehicle package only; Bullet).
//
// Bullet's ray test walks both broadphase trees from the root for every ray. A vehicle casts
// four short rays a step, all under its own body, and each walk costs far more than the few
// objects it finds. Here the trees are walked once for a box around all the rays, keeping the
// leaves it touches in the order Bullet's walk visits leaves (depth first, the second child
// first; the moving objects' tree, then the still ones'); each ray then takes those of the
// leaves its own walk would reach (the same ray-box test on the same leaf boxes) in that order,
// with the same filter and the same callback. So it finds what Bullet's ray test finds, ties
// between equally near hits included. The leaves must be gathered again whenever anything may
// have moved in the broadphase (every physics step).
// Depends on: Bullet's dynamic-tree broadphase.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

struct btDbvtNode;

namespace engine {

class RegionRays {
public:
    explicit RegionRays(const btCollisionWorld& world) : world_(world) {}

    // Keeps the broadphase leaves whose boxes touch the box [lo, hi]; false (nothing kept)
    // when the world's broadphase is not a dynamic-tree one.
    bool gather(const btVector3& lo, const btVector3& hi);
    // Whether the segment from `from` to `to` lies inside the gathered box.
    bool covers(const btVector3& from, const btVector3& to) const;
    // As world.rayTest(from, to, callback), for a ray that the gathered box covers.
    void rayTest(const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& callback) const;

private:
    void walk(const btDbvtNode* root, const btVector3& lo, const btVector3& hi);

    const btCollisionWorld& world_;
    btVector3 lo_{1, 1, 1}, hi_{0, 0, 0};    // the gathered box; empty before a gather
    std::vector<const btDbvtNode*> leaves_;  // touched leaves, in Bullet's walk order
    std::vector<const btDbvtNode*> stack_;   // walk scratch
};

}  // namespace engine

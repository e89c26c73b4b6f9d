// loose_kinematic_world — Bullet's dynamics world with loose broadphase boxes for kinematic
// bodies (physics layer only).
//
// A kinematic body that a behaviour moves a little every step (a follower on its loop) leaves
// its tight broadphase box on every step, and each time Bullet searches both broadphase trees
// (some 1,500 static colliders) for the pairs it now overlaps. Here such a body's box is
// widened by `kLooseMargin` when it is stored and kept until the body's tight box leaves it,
// so the search runs every few metres instead of every step. A wider box only lets the
// broadphase offer pairs a little earlier; the narrow phase decides every contact and trigger
// overlap from the shapes as before, and ray casts test the shapes too.
// Depends on: Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

class LooseKinematicWorld : public btDiscreteDynamicsWorld {
public:
    static constexpr btScalar kLooseMargin = 1.5f;  // metres added on every side

    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override;
    // The stored box of a kinematic body is re-widened only when its shape has left it.
    void updateLooseAabb(btCollisionObject& object);
};

}  // namespace engine

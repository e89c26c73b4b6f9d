// loose_kinematic_world — Bullet's dynamics world tuned for many kinematic bodies that a
// behaviour moves now and then (physics layer only).
//
// A kinematic body that a behaviour moves a little every step (a follower on its loop) leaves
// its tight broadphase box on every step, and each time Bullet searches both broadphase trees
// (some 1,500 static colliders) for the pairs it now overlaps. Here such a body's box is
// widened by `kLooseMargin` when it is stored, and further ahead the way the body went since
// its box was last stored (a body that drives on keeps going that way), and kept until the
// body's tight box leaves it, so the search runs every several metres instead of every step. A
// wider box only lets the broadphase offer pairs a little earlier; the narrow phase decides every
// contact and trigger overlap from the shapes as before, and ray casts test the shapes too.
//
// The physics world marks each object it moves before a step (markMoved). What stood still
// costs less and reports the same: a kinematic body still for two steps has its motion saved
// already (Bullet would compute the same velocities from the same poses again), and its box
// is the stored one.
// Depends on: Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

struct btDbvtBroadphase;

namespace engine {

// Bullet's dispatcher with the steps numbered, so the narrow phase can tell what moved for the
// step it runs (Bullet's own step count in the dispatch info is reset inside each step).
class SteppedDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    int step() const { return step_; }  // the step running, or the last one between steps
    void beginStep() { ++step_; }
    // `object` was moved, added or rebuilt for the coming step.
    void markMoved(btCollisionObject& object) const { object.setUserIndex2(step_ + 1); }
    bool movedThisStep(const btCollisionObject& object) const {
        return object.getUserIndex2() == step_;
    }
    // Whether `object` was marked for a step begun after `step` (or for the coming one).
    bool movedSince(const btCollisionObject& object, int step) const {
        return object.getUserIndex2() > step;
    }

private:
    int step_ = 0;  // steps begun
};

class LooseKinematicWorld : public btDiscreteDynamicsWorld {
public:
    static constexpr btScalar kLooseMargin = 1.5f;    // metres added on every side
    static constexpr btScalar kAheadPerMetre = 2.0f;  // more ahead, per metre of the last move
    static constexpr btScalar kMostAhead = 6.0f;      // metres ahead at most

    LooseKinematicWorld(SteppedDispatcher& dispatcher, btBroadphaseInterface* broadphase,
                        btConstraintSolver* solver, btCollisionConfiguration* config);

    // Numbers the step about to run; marks made since the last step count for it.
    void beginStep() { steps_.beginStep(); }
    void markMoved(btCollisionObject& object) const { steps_.markMoved(object); }

    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;
    // The stored box of a kinematic body is re-widened only when its shape has left it.
    void updateLooseAabb(btCollisionObject& object);

private:
    // Stores the box a proxy holds again, as the broadphase's setAabb would.
    void storeSameBox(btBroadphaseProxy& proxy);

    SteppedDispatcher& steps_;  // the world's dispatcher, which numbers the steps
    btDbvtBroadphase* tree_;    // the broadphase, when it is Bullet's dynamic-tree one
};

}  // namespace engine

// loose_kinematic_world — see the header.
#include "engine/physics/loose_kinematic_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

namespace {

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

bool isKinematicBody(const btCollisionObject& o) {
    return o.getInternalType() == btCollisionObject::CO_RIGID_BODY && o.isKinematicObject();
}

}  // namespace

void LooseKinematicWorld::updateAabbs() {
    // As Bullet's own: only active objects can have moved (every box is forced otherwise).
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!getForceUpdateAllAabbs() && !o->isActive()) continue;
        if (isKinematicBody(*o) && o->getBroadphaseHandle())
            updateLooseAabb(*o);
        else
            updateSingleAabb(o);
    }
}

void LooseKinematicWorld::saveKinematicState(btScalar timeStep) {
    // As Bullet's own, except for bodies that have not moved for two steps: their pose and
    // the one before it are the same as at the last save, so saving again would write the
    // same velocities.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
            continue;
        if (body->getUserIndex2() < steps_.step() - 1) continue;
        body->saveKinematicState(timeStep);
    }
}

LooseKinematicWorld::LooseKinematicWorld(SteppedDispatcher& dispatcher,
                                         btBroadphaseInterface* broadphase,
                                         btConstraintSolver* solver,
                                         btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(&dispatcher, broadphase, solver, config),
      steps_(dispatcher),
      tree_(dynamic_cast<btDbvtBroadphase*>(broadphase)) {}

void LooseKinematicWorld::storeSameBox(btBroadphaseProxy& proxy) {
    // Storing a box again in Bullet's dynamic-tree broadphase, where the body's leaf already
    // holds it, changes nothing but the proxy's stage (it joins the current one, so it stays
    // among the moving) and the count of box updates: done here directly, without the tests
    // that find the rest unchanged.
    auto& p = static_cast<btDbvtProxy&>(proxy);
    const btDbvtVolume box = btDbvtVolume::FromMM(p.m_aabbMin, p.m_aabbMax);
    if (!tree_ || p.stage == btDbvtBroadphase::STAGECOUNT || !p.leaf->volume.Contain(box)) {
        const btVector3 keptLo = p.m_aabbMin, keptHi = p.m_aabbMax;
        m_broadphasePairCache->setAabb(&p, keptLo, keptHi, m_dispatcher1);
        return;
    }
    ++tree_->m_updates_call;
    listRemove(&p, tree_->m_stageRoots[p.stage]);
    p.stage = tree_->m_stageCurrent;
    listAppend(&p, tree_->m_stageRoots[tree_->m_stageCurrent]);
}

void LooseKinematicWorld::updateLooseAabb(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!steps_.movedThisStep(o)) {
        // Unmoved: its tight box is the one that fitted the stored box last time. Storing the
        // same box keeps the body among the moving ones (see below).
        storeSameBox(*proxy);
        return;
    }
    // The tight box as Bullet's updateSingleAabb makes it for a kinematic object.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    const btVector3& storedLo = proxy->m_aabbMin;
    const btVector3& storedHi = proxy->m_aabbMax;
    if (lo.x() >= storedLo.x() && lo.y() >= storedLo.y() && lo.z() >= storedLo.z() &&
        hi.x() <= storedHi.x() && hi.y() <= storedHi.y() && hi.z() <= storedHi.z()) {
        // Storing the same box again costs no search, and keeps the body among the moving
        // ones: a box left alone for two steps is moved into the static tree, whose
        // re-balancing after each such move would cost more than the searches saved.
        storeSameBox(*proxy);
        return;
    }
    // The box reaches further the way the body went since its box was last stored, so a body
    // driving on keeps it for longer.
    const btVector3 went = (lo + hi - storedLo - storedHi) * btScalar(0.5);
    btVector3 wideLo = lo - btVector3(kLooseMargin, kLooseMargin, kLooseMargin);
    btVector3 wideHi = hi + btVector3(kLooseMargin, kLooseMargin, kLooseMargin);
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar ahead = btMin(btFabs(went[axis]) * kAheadPerMetre, kMostAhead);
        if (went[axis] > 0) wideHi[axis] += ahead;
        if (went[axis] < 0) wideLo[axis] -= ahead;
    }
    m_broadphasePairCache->setAabb(proxy, wideLo, wideHi, m_dispatcher1);
}

}  // namespace engine

// physics_world — registration, stepping and pose sync of the Bullet world.
//
// Colliders and bodies register when enabled; attaching colliders to their bodies is settled
// lazily (before a step or a query), so a scene load builds each body's shape once.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/tagged_bounds.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

namespace {

constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// A solid pair where neither side is a dynamic body (a kinematic follower on the terrain, two
// followers passing) gets no response from the solver and no collision report, so its narrow
// phase would be wasted work. Pairs with a trigger still run: they report entering and leaving,
// unless neither side has moved since the last step (a far follower between its steps on a
// trigger strip): their overlap is what it was, and the contact points from then stay. Nor
// does a trigger pair run that no behaviour on either side would hear (a follower over a
// street's strip of close ground): until one does, it is left without an algorithm, so it has
// no contact points and reports nothing, as its reports would have reached no one. Once it has
// run it keeps running, so a pair that gains a listener reports as any other from then on.
void skipPairsNobodyFeels(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                          const btDispatcherInfo& info) {
    const auto& steps = static_cast<const SteppedDispatcher&>(dispatcher);
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
        if (a->hasContactResponse() && b->hasContactResponse()) return;
        if (pair.m_algorithm) {
            if (!steps.movedThisStep(*a) && !steps.movedThisStep(*b)) return;
        } else if (!PhysicsWorld::heardAsTrigger(*a) && !PhysicsWorld::heardAsTrigger(*b)) {
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool definesTriggerCallback(const SceneObject& o) {
    for (const auto& c : o.components())
        if (c->defines(kTriggerEnter) || c->defines(kTriggerStay) || c->defines(kTriggerExit))
            return true;
    return false;
}

btTransform poseOf(const Vec3& position, const Quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// Bullet's damping is a fraction lost per second; drag here is the conventional 1/(1 + d·dt).
float dampingFromDrag(float drag, float dt) {
    if (drag <= 0.0f) return 0.0f;
    const float kept = std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(1.0f - kept, 0.0f, 1.0f);
}

btVector3 axisFactors(int32_t c, int32_t xBit) {
    return {(c & xBit) ? 0.0f : 1.0f, (c & (xBit << 1)) ? 0.0f : 1.0f,
            (c & (xBit << 2)) ? 0.0f : 1.0f};
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bt_(std::make_unique<BulletWorld>()) {
    bt_->world.setGravity(toBt(gravity_));
    bt_->world.getSolverInfo().m_numIterations = 10;
    // Bullet refreshes the bounding box of every object each step by default; only active
    // ones can have moved on their own, and static colliders that a behaviour moves are
    // refreshed as they are synced.
    bt_->world.setForceUpdateAllAabbs(false);
    bt_->dispatcher.setNearCallback(skipPairsNobodyFeels);
    colliders_.reserve(256);
    current_.reserve(256);
    previous_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (engine teardown order) must not call back into it.
    for (Collider* c : colliders_) {
        if (c->state_->standalone) bt_->world.removeCollisionObject(c->state_->standalone.get());
        c->state_.reset();
        c->physics_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        bt_->world.removeRigidBody(rb->state_->body.get());
        rb->state_.reset();
        rb->physics_ = nullptr;
    }
}

btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& physics) {
    return physics.bt_->world;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    bt_->world.setGravity(toBt(g));
    for (Rigidbody* rb : bodies_) {
        BodyState& s = *rb->state_;
        s.body->setGravity(rb->useGravity ? toBt(g) : btVector3(0, 0, 0));
        s.body->activate(true);
    }
}

PhysicsWorld* physicsOf(Engine& engine) {
    return engine.system<PhysicsWorld>();
}

bool PhysicsWorld::heardAsTrigger(const btCollisionObject& o) {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    if (o.getUserIndex() == kOwnerCollider)
        collider = static_cast<Collider*>(o.getUserPointer());
    else if (o.getUserIndex() == kOwnerBody)
        body = static_cast<Rigidbody*>(o.getUserPointer());
    PhysicsWorld* physics = collider ? collider->physics_ : body ? body->physics_ : nullptr;
    if (!physics) return true;  // not ours to judge: let Bullet run the pair
    TriggerHearing& h = collider ? collider->state_->hearing : body->state_->hearing;
    const uint64_t components = physics->engine_.world().componentChanges();
    if (h.components == components && h.structure == physics->structureChanges_) return h.heard;
    h.components = components;
    h.structure = physics->structureChanges_;
    if (collider) {
        const Rigidbody* rb = collider->attachedRigidbody();
        h.heard = definesTriggerCallback(collider->object()) ||
                  (rb && definesTriggerCallback(rb->object()));
    } else {
        h.heard = definesTriggerCallback(body->object());
        for (const Collider* c : body->state_->children)
            h.heard = h.heard || definesTriggerCallback(c->object());
    }
    return h.heard;
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    unsettled_ = true;
    ++structureChanges_;
    if (c.inPhysics()) return;
    if (!c.state_) c.state_.reset(new ColliderState());
    ColliderState& s = *c.state_;
    s.id = nextId_++;
    s.registered = true;
    s.homeless = true;
    s.shape.reset();  // built when attached, so fields set right after adding count
    c.physics_ = this;
    colliders_.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.inPhysics()) return;
    detachCollider(c);
    dropPairsOf(c);
    ColliderState& s = *c.state_;
    s.registered = false;
    s.shape.reset();
    s.mesh.reset();
    std::erase(colliders_, &c);
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    const uint32_t id = c.state_ ? c.state_->id : 0;
    if (id == 0 || dropped_.empty()) return;
    // The pairs this collider left when it was switched off end now, with an exit.
    std::vector<DroppedPair> mine;
    for (const DroppedPair& d : dropped_)
        if (d.dropped == id) mine.push_back(d);
    std::erase_if(dropped_, [id](const DroppedPair& d) { return d.dropped == id; });
    if (unloading_) return;
    for (const DroppedPair& d : mine) {
        auto* other = dynamic_cast<Collider*>(engine_.world().resolveComponent(d.other));
        if (!other || !other->inPhysics() || other->state_->id != d.otherId) continue;
        if (other->object().destroyed() || !other->object().activeInHierarchy()) continue;
        deliverTo(Report::Exit, *other, c);
    }
}

void PhysicsWorld::refreshCollider(Collider& c) {
    unsettled_ = true;
    ++structureChanges_;
    if (!c.inPhysics()) return;
    detachCollider(c);
    ColliderState& s = *c.state_;
    s.mesh.reset();
    s.shape.reset();
    s.homeless = true;
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    unsettled_ = true;
    ++structureChanges_;
    if (rb.inPhysics()) return;
    rb.state_.reset(new BodyState());
    BodyState& s = *rb.state_;
    s.id = nextId_++;
    s.motion = std::make_unique<btDefaultMotionState>(
        poseOf(rb.object().position(), rb.object().rotation()));
    // An empty compound has an inverted box, which would spoil the broadphase tree.
    s.compound.addChildShape(btTransform::getIdentity(), &s.placeholder);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, s.motion.get(), &s.compound);
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserPointer(&rb);
    s.body->setUserIndex(kOwnerBody);
    rb.physics_ = this;
    bodies_.push_back(&rb);
    bt_->world.addRigidBody(s.body.get(), kMovingGroup, kAll);
    // Colliders below it that belonged to nobody or to an outer body now belong to it.
    std::vector<SceneObject*> tree{&rb.object()};
    for (size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* child : tree[i]->children())
            tree.push_back(child);
    for (SceneObject* o : tree)
        for (const auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->inPhysics()) {
                detachCollider(*c);
                c->state_->homeless = true;
            }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    unsettled_ = true;
    ++structureChanges_;
    if (!rb.inPhysics()) return;
    BodyState& s = *rb.state_;
    for (Collider* c : s.children) {
        c->state_->body = nullptr;
        c->state_->child = -1;
        c->state_->homeless = true;
    }
    for (Collider* c : s.triggers)
        detachCollider(*c), c->state_->homeless = true;
    s.children.clear();
    s.triggers.clear();
    bt_->world.removeRigidBody(s.body.get());
    std::erase(bodies_, &rb);
    rb.state_.reset();
    rb.physics_ = nullptr;
}

Rigidbody* PhysicsWorld::ownerOf(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->inPhysics()) return rb;
    return nullptr;
}

void PhysicsWorld::detachCollider(Collider& c) {
    unsettled_ = true;
    ++structureChanges_;
    ColliderState& s = *c.state_;
    if (s.standalone) {
        bt_->world.removeCollisionObject(s.standalone.get());
        s.standalone.reset();
    }
    if (s.body && s.body->inPhysics()) {
        BodyState& b = *s.body->state_;
        if (std::erase(b.children, &c) > 0) b.dirty = true;
        std::erase(b.triggers, &c);
    }
    s.body = nullptr;
    s.child = -1;
}

void PhysicsWorld::attachCollider(Collider& c) {
    ++structureChanges_;
    ColliderState& s = *c.state_;
    s.homeless = false;
    if (!s.shape) {
        s.scale = lossyScale(c.object());
        s.shape.reset(c.buildShape(s.scale, s));
    }
    Rigidbody* owner = c.staticOnly() ? nullptr : ownerOf(c);
    if (owner && !c.isTrigger) {
        s.body = owner;
        owner->state_->children.push_back(&c);
        owner->state_->dirty = true;
        return;
    }
    s.standalone = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.standalone;
    o.setCollisionShape(s.shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kOwnerCollider);
    int flags = o.getCollisionFlags();
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    int group = kStaticGroup;
    int mask = kAll ^ kStaticGroup;
    if (owner) {
        // A trigger riding on a body moves with it and must meet static colliders too.
        s.body = owner;
        owner->state_->triggers.push_back(&c);
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
        o.setIgnoreCollisionCheck(owner->state_->body.get(), true);
        group = kMovingGroup;
        mask = kAll;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Bullet skips the narrow phase of a pair only when neither side is active, and a
        // static object starts out active: without this every body asleep on the terrain
        // would still be tested against its triangles each step.
        o.setActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    const SceneObject& obj = c.object();
    o.setWorldTransform(
        poseOf(obj.position() + obj.rotation() * c.shapeOffset(s.scale), obj.rotation()));
    s.poseVersion = obj.poseVersion();
    bt_->world.markMoved(o);
    bt_->world.addCollisionObject(&o, group, mask);
    if (!owner) wakeBodiesAround(o);
}

void PhysicsWorld::wakeBodiesAround(const btCollisionObject& o) {
    // A static collider is asleep, so a pair with a body asleep in its place would never be
    // tested: a trigger switched on around a resting crate must still report it.
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!other->isStaticOrKinematicObject()) other->activate();
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    bt_->broadphase.aabbTest(lo, hi, waker);
}

void PhysicsWorld::settle() {
    if (!unsettled_) return;
    unsettled_ = false;
    for (Collider* c : colliders_)
        if (c->state_->homeless) attachCollider(*c);
    for (Rigidbody* rb : bodies_)
        if (rb->state_->dirty) rebuildBody(*rb);
}

void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    ++structureChanges_;
    BodyState& s = *rb.state_;
    s.dirty = false;
    btRigidBody& body = *s.body;
    const btVector3 v = body.getLinearVelocity();
    const btVector3 w = body.getAngularVelocity();
    bt_->world.removeRigidBody(&body);

    const SceneObject& R = rb.object();
    const Vec3 rPos = R.position();
    const Quat rRot = R.rotation();
    const Quat rInv = glm::inverse(rRot);
    const Vec3 rScale = lossyScale(R);

    // Child poses in the body object's unscaled frame; the automatic centre weighs them.
    std::vector<std::pair<Vec3, Quat>> local(s.children.size());
    Vec3 weighted(0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < s.children.size(); ++i) {
        const Collider& c = *s.children[i];
        const SceneObject& o = c.object();
        const Vec3 world = o.position() + o.rotation() * c.shapeOffset(c.state_->scale);
        local[i] = {rInv * (world - rPos), rInv * o.rotation()};
        const float vol = std::max(c.volume(c.state_->scale), 1e-6f);
        weighted += local[i].first * vol;
        total += vol;
    }
    if (rb.automaticCenterOfMass) {
        s.comUnscaled = total > 0.0f ? weighted / total : Vec3(0.0f);
        rb.centerOfMass = s.comUnscaled / rScale;
    } else {
        s.comUnscaled = rb.centerOfMass * rScale;
    }
    s.appliedCom = rb.centerOfMass;

    while (s.compound.getNumChildShapes() > 0)
        s.compound.removeChildShapeByIndex(0);
    for (size_t i = 0; i < s.children.size(); ++i) {
        s.compound.addChildShape(poseOf(local[i].first - s.comUnscaled, local[i].second),
                                 s.children[i]->state_->shape.get());
        s.children[i]->state_->child = static_cast<int>(i);
    }
    if (s.children.empty()) s.compound.addChildShape(btTransform::getIdentity(), &s.placeholder);
    s.compound.recalculateLocalAabb();

    const btTransform t = poseOf(rPos + rRot * s.comUnscaled, rRot);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    s.motion->setWorldTransform(t);
    s.writtenPose = R.poseVersion();
    s.prevPos = s.currPos = rPos;
    s.prevRot = s.currRot = rRot;
    const int mask = s.children.empty() ? 0 : kAll;
    bt_->world.markMoved(body);
    bt_->world.addRigidBody(&body, kMovingGroup, mask);
    // Adding resets the body's gravity to the world's: apply every property again.
    s.appliedMass = -1.0f;
    s.appliedKinematic = -1;
    s.appliedGravity = -1;
    applyProperties(rb);
    if (!rb.isKinematic) {
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
    }
    body.activate(true);
}

// Applies the fields a behaviour may have changed since the last step.
void PhysicsWorld::applyProperties(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    btRigidBody& body = *s.body;
    const float dt = static_cast<float>(engine_.time().fixedDeltaTime);
    if (rb.centerOfMass != s.appliedCom) {
        rb.automaticCenterOfMass = false;
        s.dirty = true;  // the compound is laid out around the centre
    }
    const int kinematic = rb.isKinematic ? 1 : 0;
    if (rb.mass != s.appliedMass || kinematic != s.appliedKinematic) {
        bt_->world.markMoved(body);
        s.appliedMass = rb.mass;
        s.appliedKinematic = kinematic;
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            body.setActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(flags);
            const float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            s.compound.calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
            body.updateInertiaTensor();
            if (body.getActivationState() == DISABLE_DEACTIVATION)
                body.forceActivationState(ACTIVE_TAG);
        }
        s.appliedGravity = -1;
    }
    if (rb.drag != s.appliedDrag || rb.angularDrag != s.appliedAngularDrag) {
        s.appliedDrag = rb.drag;
        s.appliedAngularDrag = rb.angularDrag;
        body.setDamping(dampingFromDrag(rb.drag, dt), dampingFromDrag(rb.angularDrag, dt));
    }
    const int gravity = rb.useGravity ? 1 : 0;
    if (gravity != s.appliedGravity) {
        s.appliedGravity = gravity;
        body.setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
        body.activate(true);
    }
    const auto c = static_cast<int32_t>(rb.constraints);
    if (c != s.appliedConstraints) {
        s.appliedConstraints = c;
        body.setLinearFactor(
            axisFactors(c, static_cast<int32_t>(RigidbodyConstraints::FreezePositionX)));
        body.setAngularFactor(
            axisFactors(c, static_cast<int32_t>(RigidbodyConstraints::FreezeRotationX)));
        body.activate(true);
    }
}

// ---- stepping ------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(double dt) {
    settle();
    syncBodiesBeforeStep();
    syncStandaloneColliders();
    bt_->world.beginStep();
    bt_->world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    ++steps_;
    syncBodiesAfterStep();
    gatherContacts();
    reportContacts();
}

void PhysicsWorld::syncBodiesBeforeStep() {
    for (Rigidbody* rb : bodies_) {
        applyProperties(*rb);
        BodyState& s = *rb->state_;
        if (s.dirty) rebuildBody(*rb);
        btRigidBody& body = *s.body;
        const SceneObject& o = rb->object();
        if (o.poseVersion() != s.writtenPose) {
            // A behaviour moved the object: the body follows (a kinematic body every step).
            const Vec3 p = o.position();
            const Quat q = o.rotation();
            const btTransform t = poseOf(p + q * s.comUnscaled, q);
            s.motion->setWorldTransform(t);
            bt_->world.markMoved(body);
            if (!rb->isKinematic) {
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
                body.activate(true);
                bt_->world.updateSingleAabb(&body);
            }
            // A kinematic body takes its pose from the motion state during the step, whose
            // box update follows it; its box before the step would be the old one again.
            s.writtenPose = o.poseVersion();
            s.prevPos = s.currPos = p;
            s.prevRot = s.currRot = q;
        }
        if (rb->constraints != RigidbodyConstraints::None) {
            // Locked axes keep their velocity at zero and their pose exactly.
            bt_->world.markMoved(body);  // its velocities are written here
            body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
            s.heldOrigin = body.getWorldTransform().getOrigin();
            s.heldRotation = body.getWorldTransform().getRotation();
        }
    }
}

void PhysicsWorld::syncBodiesAfterStep() {
    for (Rigidbody* rb : bodies_) {
        BodyState& s = *rb->state_;
        btRigidBody& body = *s.body;
        if (rb->isKinematic || !body.isActive()) {
            s.prevPos = s.currPos;
            s.prevRot = s.currRot;
            continue;
        }
        btTransform t = body.getWorldTransform();
        if (rb->constraints != RigidbodyConstraints::None) {
            // Forces added before the locks took effect must not move a locked axis either.
            const btVector3 f = body.getLinearFactor();
            btVector3 p = t.getOrigin();
            for (int i = 0; i < 3; ++i)
                if (f[i] == 0.0f) p[i] = s.heldOrigin[i];
            t.setOrigin(p);
            if ((rb->constraints & RigidbodyConstraints::FreezeRotation) ==
                RigidbodyConstraints::FreezeRotation)
                t.setRotation(s.heldRotation);
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            body.setLinearVelocity(body.getLinearVelocity() * f);
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        }
        const Quat q = fromBt(t.getRotation());
        const Vec3 p = fromBt(t.getOrigin()) - q * s.comUnscaled;
        s.prevPos = s.currPos;
        s.prevRot = s.currRot;
        s.currPos = p;
        s.currRot = q;
        SceneObject& o = rb->object();
        o.setPosition(p);
        o.setRotation(q);
        s.writtenPose = o.poseVersion();
    }
}

void PhysicsWorld::syncStandaloneColliders() {
    for (Collider* c : colliders_) {
        ColliderState& s = *c->state_;
        if (!s.standalone) continue;
        const SceneObject& o = c->object();
        const uint64_t v = o.poseVersion();
        if (v == s.poseVersion) continue;
        s.poseVersion = v;
        s.standalone->setWorldTransform(
            poseOf(o.position() + o.rotation() * c->shapeOffset(s.scale), o.rotation()));
        bt_->world.markMoved(*s.standalone);
        if (s.watched) ++watchedStandaloneMoves_;
        bt_->world.updateSingleAabb(s.standalone.get());
        if (!s.body) wakeBodiesAround(*s.standalone);
    }
}

void PhysicsWorld::update(double) {
    const Time& time = engine_.time();
    const float alpha = static_cast<float>(
        std::clamp((time.time - time.fixedTime) / time.fixedDeltaTime, 0.0, 1.0));
    for (Rigidbody* rb : bodies_) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate || rb->isKinematic) continue;
        BodyState& s = *rb->state_;
        SceneObject& o = rb->object();
        if (o.poseVersion() != s.writtenPose) continue;  // a behaviour moved it: keep that
        o.setPosition(glm::mix(s.prevPos, s.currPos, alpha));
        o.setRotation(glm::slerp(s.prevRot, s.currRot, alpha));
        s.writtenPose = o.poseVersion();
    }
}

void PhysicsWorld::sceneUnloading() {
    unloading_ = true;
}

void PhysicsWorld::sceneLoaded() {
    unloading_ = false;
    dropped_.clear();
}

TaggedBounds& PhysicsWorld::taggedBounds(std::string_view tagA, std::string_view tagB) {
    for (const auto& t : tagged_)
        if (t->serves(tagA, tagB)) return *t;
    tagged_.push_back(std::make_unique<TaggedBounds>(*this, std::string(tagA), std::string(tagB)));
    return *tagged_.back();
}

TerrainCollider* PhysicsWorld::firstTerrain() {
    if (firstTerrainAt_ == structureChanges_) return firstTerrain_;
    firstTerrainAt_ = structureChanges_;
    firstTerrain_ = nullptr;
    for (Collider* c : colliders_) {
        if (!c->staticOnly()) continue;
        auto* t = dynamic_cast<TerrainCollider*>(c);
        if (t && t->isActiveAndEnabled() &&
            (!firstTerrain_ || t->object().order() < firstTerrain_->object().order()))
            firstTerrain_ = t;
    }
    return firstTerrain_;
}

void PhysicsWorld::staticColliders(std::vector<Collider*>& out) {
    settle();
    for (Collider* c : colliders_)
        if (!c->isTrigger && c->state_->standalone) out.push_back(c);
}

}  // namespace engine

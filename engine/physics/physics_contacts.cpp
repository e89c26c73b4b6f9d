// physics_contacts — trigger and collision reports, gathered from Bullet's contact manifolds
// after each step and delivered to behaviours in a stable order (see physics_world.h).
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// The collider a contact point belongs to on one side of a manifold.
Collider* colliderAt(const btCollisionObject* o, int index) {
    // The tag decides the cast: the user pointer holds a Collider under one tag and a Rigidbody
    // under the other.
    if (o->getUserIndex() == kOwnerCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnerBody) return nullptr;
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    if (!rb->inPhysics()) return nullptr;
    // rebuildBody lays out the compound in the order of this list, so a contact's child index is
    // also an index here; one out of range, such as -1, falls back to the first child.
    const auto& children = bulletStateOf(*rb).children;
    if (children.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(children.size())) index = 0;
    return children[static_cast<size_t>(index)];
}

bool onDynamicBody(const Collider& c) {
    const Rigidbody* rb = c.attachedRigidbody();
    return rb && !rb->isKinematic;
}

}  // namespace

void PhysicsWorld::gatherContacts() {
    current_.clear();
    btCollisionDispatcher& d = bt_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // Bullet also keeps points whose shapes are slightly apart, with a positive distance. At
        // 0.005 a solid pair counts as touching, but a trigger pair needs 0 or less.
        const float touching = trigger ? 0.0f : 0.01f;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > touching) continue;
            Collider* c0 = colliderAt(o0, pt.m_index0);
            Collider* c1 = colliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (!trigger && !onDynamicBody(*c0) && !onDynamicBody(*c1)) continue;
            const uint32_t id0 = c0->state_->id;
            const uint32_t id1 = c1->state_->id;
            Pair p;
            const bool zeroFirst = id0 < id1;
            p.a = zeroFirst ? c0 : c1;
            p.b = zeroFirst ? c1 : c0;
            // The smaller id fills the high half, so ids 7 and 3 give (3 << 32) | 7 whichever body
            // Bullet lists first, and a pair has the same key in each step.
            p.key = (uint64_t(std::min(id0, id1)) << 32) | std::max(id0, id1);
            p.trigger = trigger;
            // False only for a trigger pair in which b alone is the trigger, so that the trigger's
            // side hears first.
            p.aFirst = !trigger || p.a->isTrigger || !p.b->isTrigger;
            p.point = fromBt(zeroFirst ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            // Bullet's normal points from body 1 to body 0.
            const Vec3 n01 = fromBt(pt.m_normalWorldOnB);
            // The stored normal points from b towards a, whichever of them is body 0.
            p.normal = zeroFirst ? n01 : -n01;
            current_.push_back(p);
        }
    }
    // A pair is pushed once per accepted contact point; sorting brings its entries together so
    // that one is left. reportContacts needs its input both sorted and free of duplicates.
    std::sort(current_.begin(), current_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());
}

void PhysicsWorld::reportContacts() {
    events_.clear();
    size_t i = 0, j = 0;
    // Merges two lists sorted by key. With keys 3 and 5 before and 5 and 8 now, 3 has ended, 5
    // goes on and 8 is new.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
            events_.emplace_back(Report::Enter, current_[i++]);
        } else if (i == current_.size() || previous_[j].key < current_[i].key) {
            // Solid pairs are dropped silently here and below, so they report their first touch
            // and nothing more until they part and meet again.
            if (previous_[j].trigger) events_.emplace_back(Report::Exit, previous_[j]);
            ++j;
        } else {
            if (current_[i].trigger) events_.emplace_back(Report::Stay, current_[i]);
            ++i;
            ++j;
        }
    }
    // The swap comes before the callbacks because a collider removed in one has its pairs erased
    // from previous_ by dropPairsOf. That must reach the pairs of this step, or the next step
    // would compare against a collider that is gone.
    previous_.swap(current_);
    reporting_ = true;
    for (const auto& [report, pair] : events_) {
        // A callback of this step may have switched either side off.
        if (!pair.a->inPhysics() || !pair.b->inPhysics()) continue;
        if (pair.trigger)
            deliver(report, pair);
        else
            deliverCollision(pair);
    }
    reporting_ = false;
}

void PhysicsWorld::deliver(Report r, const Pair& p) {
    if (p.aFirst) {
        deliverTo(r, *p.a, *p.b);
        // The first side's callback may have taken either collider out of physics, and then the
        // second side hears nothing.
        if (p.a->inPhysics() && p.b->inPhysics()) deliverTo(r, *p.b, *p.a);
    } else {
        deliverTo(r, *p.b, *p.a);
        if (p.a->inPhysics() && p.b->inPhysics()) deliverTo(r, *p.a, *p.b);
    }
}

namespace {

// Every component of `o` that defines the callback gets it; a callback may add components.
template <typename Fn>
void forEachReceiver(SceneObject& o, Callback callback, Fn&& fn) {
    // Indexing with a fresh size each round survives a list that grows during a callback, where an
    // iterator might not; a component appended that way is reached in the same pass.
    for (size_t k = 0; k < o.components().size(); ++k) {
        if (!o.activeInHierarchy()) return;
        Component* c = o.components()[k].get();
        if (c->defines(callback)) fn(*c);
    }
}

}  // namespace

void PhysicsWorld::deliverTo(Report r, Collider& self, Collider& other) {
    const Callback cb = r == Report::Enter  ? kTriggerEnter
                        : r == Report::Stay ? kTriggerStay
                                            : kTriggerExit;
    auto send = [&](SceneObject& o) {
        forEachReceiver(o, cb, [&](Component& c) {
            if (r == Report::Enter)
                c.onTriggerEnter(other);
            else if (r == Report::Stay)
                c.onTriggerStay(other);
            else
                c.onTriggerExit(other);
        });
    };
    SceneObject& own = self.object();
    send(own);
    Rigidbody* rb = self.attachedRigidbody();
    // A collider on the body's own object has been served already, so the check on the object
    // prevents a second call. An exit still reaches the body after the first callbacks removed the
    // collider; enter and stay do not.
    if (rb && &rb->object() != &own && (r == Report::Exit || self.inPhysics())) send(rb->object());
}

void PhysicsWorld::deliverCollision(const Pair& p) {
    auto sideOf = [](Collider& self, Collider& other, const Vec3& point, const Vec3& normal) {
        Collision col;
        col.collider = &other;
        col.rigidbody = other.attachedRigidbody();
        col.object = &other.object();
        col.point = point;
        col.normal = normal;
        // A side without a body counts as standing still. For self moving at 5 along x into a
        // wall, the relative velocity is (-5, 0, 0), as it is the other's minus its own.
        const Vec3 vs = self.attachedRigidbody() ? self.attachedRigidbody()->velocity() : Vec3(0);
        const Vec3 vo = col.rigidbody ? col.rigidbody->velocity() : Vec3(0);
        col.relativeVelocity = vo - vs;
        col.description = fmt::format(
            "{} touched {} at ({:.2f}, {:.2f}, {:.2f}), relative speed {:.2f} m/s", self.describe(),
            other.describe(), point.x, point.y, point.z, glm::length(col.relativeVelocity));
        return col;
    };
    auto send = [](Collider& self, const Collision& col) {
        SceneObject& own = self.object();
        forEachReceiver(own, kCollisionEnter, [&](Component& c) { c.onCollisionEnter(col); });
        Rigidbody* rb = self.attachedRigidbody();
        if (rb && &rb->object() != &own && self.inPhysics())
            forEachReceiver(rb->object(), kCollisionEnter,
                            [&](Component& c) { c.onCollisionEnter(col); });
    };
    // Both records are filled before any callback runs, so what the first side does to velocities
    // cannot change what the second is told. The normal is flipped for b, so each side sees it
    // pointing towards itself.
    const Collision forA = sideOf(*p.a, *p.b, p.point, p.normal);
    const Collision forB = sideOf(*p.b, *p.a, p.point, -p.normal);
    send(*p.a, forA);
    if (p.a->inPhysics() && p.b->inPhysics()) send(*p.b, forB);
}

void PhysicsWorld::dropPairsOf(Collider& c) {
    const uint32_t id = c.state_->id;
    auto involves = [id](const Pair& p) { return p.a->state_->id == id || p.b->state_->id == id; };
    for (const Pair& p : previous_) {
        if (!involves(p) || !p.trigger) continue;
        Collider* other = p.a == &c ? p.b : p.a;
        // Ids and a handle are kept instead of pointers, since the other collider may be gone by
        // the time colliderDestroyed sends the exit. The id also exposes one that was registered
        // anew meanwhile.
        if (!unloading_) dropped_.push_back({id, other->handle(), other->state_->id});
    }
    // Solid pairs go too, as previous_ holds plain pointers; the rest keep their sorted order for
    // the next merge.
    std::erase_if(previous_, involves);
}

}  // namespace engine

// physics_raycast — the first collider along a ray, through Bullet's broadphase tree.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/precise_ray.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// "No limit" still needs an end point; beyond this Bullet's single precision suffers anyway.
constexpr float kUnlimitedRay = 10000.0f;
// Length of the first piece of a long ray (see raycast()).
constexpr float kFirstPiece = 32.0f;

bool partOf(const SceneObject* object, const SceneObject* whole) {
    for (; object; object = object->parent())
        if (object == whole) return true;
    return false;
}

// The collider a hit on a Bullet object stands for: the object's own, or the body's child.
Collider* colliderOf(const btCollisionObject& o, int child) {
    if (o.getUserIndex() == kOwnerCollider) return static_cast<Collider*>(o.getUserPointer());
    if (o.getUserIndex() != kOwnerBody) return nullptr;
    auto& children = bulletStateOf(*static_cast<Rigidbody*>(o.getUserPointer())).children;
    if (children.empty()) return nullptr;
    const int i = child >= 0 && child < static_cast<int>(children.size()) ? child : 0;
    return children[static_cast<size_t>(i)];
}

struct ClosestHit : PreciseClosestRay {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers,
               const SceneObject* passedBy)
        : PreciseClosestRay(from, to), hitTriggers(triggers), passed(passedBy) {}

    bool accepts(const btCollisionObject& o) const override {
        if (!hitTriggers && !o.hasContactResponse()) return false;
        if (!passed) return true;
        // A body on the passed object holds only colliders under it; a body above it may hold
        // some, which are told apart per child hit.
        if (o.getUserIndex() == kOwnerBody)
            return !partOf(&static_cast<Rigidbody*>(o.getUserPointer())->object(), passed);
        const Collider* c = colliderOf(o, -1);
        return !c || !partOf(&c->object(), passed);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (passed && r.m_collisionObject->getUserIndex() == kOwnerBody) {
            const Collider* c = colliderOf(*r.m_collisionObject, part);
            if (c && partOf(&c->object(), passed)) return m_closestHitFraction;
        }
        child = part;
        return PreciseClosestRay::addSingleResult(r, normalInWorld);
    }

    bool hitTriggers;           // report trigger colliders too
    const SceneObject* passed;  // colliders on it and under it are not hit
    int child = -1;             // compound child of the closest hit
};

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
    return raycast(origin, direction, std::numeric_limits<float>::infinity(), hit);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) {
    return raycastPast(nullptr, origin, direction, maxDistance, hit, hitTriggers);
}

bool PhysicsWorld::raycastPast(const SceneObject* passed, const Vec3& origin, const Vec3& direction,
                               float maxDistance, RaycastHit& hit, bool hitTriggers) {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    if (!(maxDistance > 0.0f) || !(len > 1e-12f)) return false;
    settle();
    const float reach = std::isfinite(maxDistance) ? maxDistance : kUnlimitedRay;
    const Vec3 dir = direction / len;
    // A long ray is cast in lengthening pieces, nearest first, and stops at the first piece
    // that hits: the closest hit is the same, but a height field is walked cell by cell over
    // the ray's whole length, so a camera's unlimited ray that meets the ground 30 m ahead
    // no longer pays for the ten kilometres behind it.
    float done = 0.0f;
    float piece = std::min(reach, kFirstPiece);
    std::optional<ClosestHit> pieceHit;
    for (;;) {
        const btVector3 from = toBt(origin + dir * done);
        const btVector3 to = toBt(origin + dir * (done + piece));
        pieceHit.emplace(from, to, hitTriggers, passed);
        bt_->world.rayTest(from, to, *pieceHit);
        if (pieceHit->hasHit() || done + piece >= reach) break;
        done += piece;
        piece = std::min(reach - done, piece * 4.0f);
    }
    const ClosestHit& cb = *pieceHit;
    if (!cb.hasHit()) return false;
    Collider* c = colliderOf(*cb.m_collisionObject, cb.child);
    if (!c) return false;
    hit.collider = c;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld);
    hit.distance = done + cb.m_closestHitFraction * piece;
    return true;
}

SceneObject* RaycastHit::object() const {
    return collider ? &collider->object() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace engine

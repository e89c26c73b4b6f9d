// physics_raycast — the first collider along a ray, through Bullet's broadphase tree.
#include <algorithm>
#include <cmath>
#include <optional>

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

struct ClosestHit : PreciseClosestRay {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : PreciseClosestRay(from, to), hitTriggers(triggers) {}

    bool accepts(const btCollisionObject& o) const override {
        return hitTriggers || o.hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return PreciseClosestRay::addSingleResult(r, normalInWorld);
    }

    bool hitTriggers;  // report trigger colliders too
    int child = -1;    // compound child of the closest hit
};

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
    return raycast(origin, direction, std::numeric_limits<float>::infinity(), hit);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) {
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
        pieceHit.emplace(from, to, hitTriggers);
        bt_->world.rayTest(from, to, *pieceHit);
        if (pieceHit->hasHit() || done + piece >= reach) break;
        done += piece;
        piece = std::min(reach - done, piece * 4.0f);
    }
    const ClosestHit& cb = *pieceHit;
    if (!cb.hasHit()) return false;
    const btCollisionObject* o = cb.m_collisionObject;
    Collider* c = nullptr;
    if (o->getUserIndex() == kOwnerCollider) {
        c = static_cast<Collider*>(o->getUserPointer());
    } else if (o->getUserIndex() == kOwnerBody) {
        auto& children = bulletStateOf(*static_cast<Rigidbody*>(o->getUserPointer())).children;
        if (children.empty()) return false;
        const int i = cb.child >= 0 && cb.child < static_cast<int>(children.size()) ? cb.child : 0;
        c = children[static_cast<size_t>(i)];
    }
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

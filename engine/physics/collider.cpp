// collider — the shared part of every collider: registration, bounds, description.
#include "engine/physics/collider.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Deleting needs the complete type, which the header only forward-declares, so Fresh comes here to
// free its state.
void destroyState(ColliderState* state) {
    delete state;
}
// Precondition: the state exists, since the empty holder is dereferenced unchecked.
ColliderState& bulletStateOf(Collider& c) {
    return *c.state_;
}

// A copied collider carries the physics_ pointer but an empty state, so inPhysics keeps its
// destruction from unregistering anything.
Collider::~Collider() {
    if (physics_ && inPhysics()) physics_->removeCollider(*this);
}

void Collider::onEnable() {
    if (PhysicsWorld* p = physicsOf(engine())) p->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (physics_) physics_->colliderDestroyed(*this);
}

// A collider switched off keeps its state (its registration id ends dropped pairs on destroy)
// but is out of physics until it is switched on again.
bool Collider::inPhysics() const {
    return state_ && state_->registered;
}

void Collider::refresh() {
    if (physics_) physics_->refreshCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (inPhysics()) {
        // A null body counts as an answer only once the collider is no longer waiting to be
        // attached, or can never join a body; otherwise the hierarchy is searched.
        if (state_->body || !state_->homeless || staticOnly()) return state_->body;
    }
    if (staticOnly()) return nullptr;
    // The search starts at the collider's own object, so the nearest active body wins.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const SceneObject& o = object();
    const Vec3 scale = lossyScale(o);
    const Quat q = o.rotation();
    const Vec3 c = o.position() + q * boundsOffset(scale);
    const glm::mat3 r = glm::mat3_cast(q);
    const Vec3 h = halfExtents(scale);
    Vec3 e(0.0f);
    // Each column of r is a local axis in world space; summing their absolute values times the
    // half sizes encloses the rotated box. Half sizes (1, 2, 3) turned 90 degrees about y give (3,
    // 2, 1).
    for (int axis = 0; axis < 3; ++axis)
        e += glm::abs(r[axis]) * h[axis];
    return {c - e, c + e};
}

std::string Collider::describe() const {
    return fmt::format("{} '{}'", kind(), object().name());
}

// Volume of the enclosing box: half sizes (0.5, 1, 2) give 8.
float Collider::volume(const Vec3& scale) const {
    const Vec3 h = halfExtents(scale);
    return 8.0f * h.x * h.y * h.z;
}

// Multiplies component by component and ignores rotations between levels.
Vec3 lossyScale(const SceneObject& object) {
    Vec3 s(1.0f);
    for (const SceneObject* o = &object; o; o = o->parent())
        s *= o->localScale();
    return s;
}

void Collider::describe(TypeBuilder<Collider>& type) {
    type.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("shapesNavigation", &Collider::shapesNavigation);
}

}  // namespace engine

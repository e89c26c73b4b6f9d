// rigidbody — the body's operations, forwarded to its Bullet body.
#include "engine/physics/rigidbody.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Deleting needs the complete BodyState, which the header only declares.
void destroyState(BodyState* state) {
    delete state;
}
// The body must be registered: the state is dereferenced unchecked, so test inPhysics() first.
BodyState& bulletStateOf(Rigidbody& rb) {
    return *rb.state_;
}
// Null while the body is unregistered, which the operations below turn into a zero result or no
// effect.
btRigidBody* bulletBody(const Rigidbody& rb) {
    return rb.state_ ? rb.state_->body.get() : nullptr;
}

Rigidbody::~Rigidbody() {
    if (physics_ && inPhysics()) physics_->removeBody(*this);
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* p = physicsOf(engine())) p->addBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    if (physics_) physics_->removeBody(*this);
}

namespace {

// The body when forces can act on it: registered and not kinematic.
btRigidBody* dynamicBody(const Rigidbody& rb) {
    // Kinematic is read from the field, not from Bullet's flags, so setting it stops forces and
    // velocity changes at once.
    auto* b = bulletBody(rb);
    return b && !rb.isKinematic ? b : nullptr;
}

}  // namespace

// Kinematic bodies answer too, since reads skip the dynamicBody test that the setters apply.
Vec3 Rigidbody::velocity() const {
    const auto* b = bulletBody(*this);
    return b ? fromBt(b->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->setLinearVelocity(toBt(v));  // locked axes are cleared before the step
        // Bullet does not move sleeping bodies, so the new velocity would have no effect without
        // waking it; this also restarts its sleep timer.
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    const auto* b = bulletBody(*this);
    return b ? fromBt(b->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->setAngularVelocity(toBt(w));
        b->activate(true);
    }
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = dynamicBody(*this);
    if (!b) return;
    // The mass comes from Bullet's inverse mass, the value Bullet will multiply by, so it cancels
    // exactly even if the mass field has just changed. With inverse mass 0.25, m is 4 and an
    // acceleration of 3 becomes a force of 12. The floor avoids dividing by zero.
    const float m = 1.0f / std::max(b->getInvMass(), 1e-9f);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(toBt(force * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(toBt(force * m));
            break;
    }
    b->activate(true);
}

void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    // Only the object's rotation is applied, so its scale does not change the strength.
    addForce(object().rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* b = dynamicBody(*this);
    if (!b) return;
    // Bullet wants the lever arm from the centre of mass along world axes; a force through that
    // centre gives no spin.
    const btVector3 rel = toBt(worldPoint) - b->getCenterOfMassPosition();
    const float m = 1.0f / std::max(b->getInvMass(), 1e-9f);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(toBt(force), rel);
            break;
        case ForceMode::Acceleration:
            // Scaling by mass makes only the linear part independent of mass; the spin still
            // depends on the inertia.
            b->applyForce(toBt(force * m), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(toBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(toBt(force * m), rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = dynamicBody(*this);
    if (!b) return;
    const btVector3 t = toBt(torque);
    // Acceleration and velocity change ignore the inertia: scale by it.
    const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies torque by the inverse inertia, so this product leaves the
            // requested angular acceleration.
            b->applyTorque(inertia * t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->applyTorqueImpulse(inertia * t);
            break;
    }
    b->activate(true);
}

void Rigidbody::addRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    addTorque(object().rotation() * localTorque, mode);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    const auto* b = bulletBody(*this);
    // While dirty is set, Bullet's centre may predate setCenterOfMass, so the field is placed
    // through the object's transform instead.
    if (b && state_ && !state_->dirty) return fromBt(b->getCenterOfMassPosition());
    return object().transformPoint(centerOfMass);
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    const auto* b = bulletBody(*this);
    if (!b) return Vec3(0.0f);
    // Linear velocity plus spin times lever arm: spinning at 2 rad/s about y, a point 3 units out
    // along x adds 6 units per second along -z.
    return fromBt(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition()));
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    centerOfMass = local;
    automaticCenterOfMass = false;
    if (state_) state_->dirty = true;
}

// An unregistered body counts as awake.
bool Rigidbody::isSleeping() const {
    const auto* b = bulletBody(*this);
    return b && !b->isActive();
}

void Rigidbody::wakeUp() {
    if (auto* b = bulletBody(*this)) b->activate(true);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& type) {
    type.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("interpolation", &Rigidbody::interpolation)
        .field("constraints", &Rigidbody::constraints);
}

}  // namespace engine

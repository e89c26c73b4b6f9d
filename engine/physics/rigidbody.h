// rigidbody — a simulated body: mass, drag, gravity, forces, movement locks.
//
// The body's shape is made of the solid colliders on its object and its children. The fields
// are read every physics step, so behaviours may set them directly or through the setters.
// Forces added with ForceMode::Force or Acceleration act over the coming physics step (and
// add up until it runs); impulses and velocity changes act at once. Movement locks hold the
// body along world axes: a locked axis keeps its position whatever pushes it.
// A behaviour that sets the object's pose moves the body there (velocity kept).
// Depends on: component, physics_types; the Bullet side lives in physics_world.cpp.
#pragma once

#include "engine/core/component.h"
#include "engine/core/reflection_fwd.h"
#include "engine/physics/fresh.h"
#include "engine/physics/physics_types.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodyState;
void destroyState(BodyState* state);

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    // Centre of mass in world space.
    Vec3 worldCenterOfMass() const;
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    void setCenterOfMass(const Vec3& local);  // stops the automatic centre
    void setConstraints(RigidbodyConstraints c) { constraints = c; }
    bool isSleeping() const;
    void wakeUp();
    bool inPhysics() const { return static_cast<bool>(state_); }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Rigidbody>& type);

    float mass = 1.0f;                  // kilograms
    float drag = 0.0f;                  // linear drag, 1/s
    float angularDrag = 0.05f;          // angular drag, 1/s
    Vec3 centerOfMass{0.0f};            // in the object's frame
    bool automaticCenterOfMass = true;  // derive the centre from the colliders
    bool useGravity = true;             // gravity pulls it
    bool isKinematic = false;           // moved by its object's pose only
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;  // pose between steps
    RigidbodyConstraints constraints = RigidbodyConstraints::None;        // movement locks

private:
    friend class PhysicsWorld;
    friend BodyState& bulletStateOf(Rigidbody& rb);
    friend btRigidBody* bulletBody(const Rigidbody& rb);
    Fresh<BodyState> state_;           // Bullet side while registered
    PhysicsWorld* physics_ = nullptr;  // the world it is registered with
};

}  // namespace engine

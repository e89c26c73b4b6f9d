// collider — the base of every collision shape on a scene object.
//
// A collider takes part in physics while it is enabled on an active object. Solid colliders
// under a Rigidbody (on its object or on children) form that body's shape; the others are
// static. A trigger collider has no contact response and reports enter / stay / exit to the
// behaviours on both objects instead (see PhysicsWorld for the delivery rules).
// Shape sizes are read, with the object's world scale, when the collider is enabled; call
// refresh() after changing them at run time.
// Depends on: component, physics_types; the Bullet side lives in physics_world.cpp.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection_fwd.h"
#include "engine/physics/fresh.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderState;
void destroyState(ColliderState* state);

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // World-space bounding box; computed from the shape even without a physics world.
    Bounds bounds() const;
    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Re-reads the shape's fields (after a change at run time).
    void refresh();
    // "<kind> '<object name>'", for logs.
    std::string describe() const;
    bool inPhysics() const;

    // The shape in the object's world scale, centred on its own frame (built by physics).
    virtual btCollisionShape* buildShape(const Vec3& scale, ColliderState& state) const = 0;
    // Local frame of the shape relative to the object's origin, in scaled object units.
    virtual Vec3 shapeOffset(const Vec3& scale) const { return center * scale; }
    // Centre of the bounding box in the same frame (the shape's centre unless it is off-centre).
    virtual Vec3 boundsOffset(const Vec3& scale) const { return shapeOffset(scale); }
    // Half size of the shape along the object's axes, in world units.
    virtual Vec3 halfExtents(const Vec3& scale) const = 0;
    virtual const char* kind() const = 0;
    // Mesh and terrain colliders are part of the scene even under a body.
    virtual bool staticOnly() const { return false; }
    // Approximate volume, for weighting the automatic centre of mass.
    virtual float volume(const Vec3& scale) const;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Collider>& type);

    bool isTrigger = false;        // reports overlaps instead of colliding
    Vec3 center{0.0f};             // shape centre in the object's frame
    bool shapesNavigation = true;  // false keeps ground that comes and goes off the nav mesh

private:
    friend class PhysicsWorld;
    friend ColliderState& bulletStateOf(Collider& c);
    Fresh<ColliderState> state_;       // Bullet side while registered
    PhysicsWorld* physics_ = nullptr;  // the world it is registered with
};

// The object's scale in the world (product of the chain's local scales).
Vec3 lossyScale(const SceneObject& object);

}  // namespace engine

// bullet_state — the Bullet objects behind colliders and rigid bodies (physics layer only).
//
// The one way into Bullet: included by the physics layer's .cpp files and the vehicle package,
// never by game code. No other engine header hands out Bullet objects.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/loose_kinematic_world.h"

namespace engine {

class Collider;
class Rigidbody;

// User index on Bullet objects: what the user pointer points at.
enum BulletOwner : int { kOwnerCollider = 1, kOwnerBody = 2 };

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms up front
// (3.6 MB); a level touches a few dozen at a time, and a pool that runs dry falls back to the
// heap, so small pools change nothing but the memory held.
inline btDefaultCollisionConstructionInfo smallCollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct BulletWorld {
    btDefaultCollisionConfiguration config{smallCollisionPools()};
    SteppedDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LooseKinematicWorld world{dispatcher, &broadphase, &solver, &config};
};

// Whether any behaviour hears the trigger reports of one Bullet object (a component on the
// objects they would be delivered to defines a trigger callback), as last worked out.
struct TriggerHearing {
    uint64_t components = ~uint64_t(0);  // the world's component changes then
    uint64_t structure = ~uint64_t(0);   // the physics world's structure changes then
    bool heard = false;                  // some behaviour takes them
};

struct ColliderState {
    uint32_t id = 0;                                // registration order
    bool registered = false;                        // enabled in physics
    bool homeless = true;                           // waiting to be attached
    std::unique_ptr<btCollisionShape> shape;        // in world scale
    std::unique_ptr<btStridingMeshInterface> mesh;  // triangles of a mesh collider
    std::vector<float> heightData;                  // samples of a terrain collider
    std::vector<int32_t> meshIndices;               // kept alive for `mesh`
    std::vector<btScalar> meshVertices;             // kept alive for `mesh`
    std::unique_ptr<btCollisionObject> standalone;  // own object: static or trigger
    Rigidbody* body = nullptr;                      // body it is part of, or follows
    int child = -1;                                 // index in the body's compound
    Vec3 scale{1.0f};                               // world scale the shape was built for
    uint64_t poseVersion = 0;                       // object pose last copied to Bullet
    bool watched = false;                           // filed by tagged bounds: moves counted
    TriggerHearing hearing;                         // of its own Bullet object
};

struct BodyState {
    uint32_t id = 0;                               // registration order
    btCompoundShape compound{true, 4};             // one child per solid collider
    btSphereShape placeholder{0.01f};              // shape of a body with no collider
    std::unique_ptr<btDefaultMotionState> motion;  // pose source of kinematic bodies
    std::unique_ptr<btRigidBody> body;             // the simulated body
    std::vector<Collider*> children;               // compound order
    std::vector<Collider*> triggers;               // trigger colliders following it
    bool dirty = true;                             // compound needs a rebuild
    Vec3 comUnscaled{0.0f};                        // centre of mass, unscaled object frame
    Vec3 appliedCom{0.0f};                         // centerOfMass as last applied
    float appliedMass = -1.0f;                     // mass as last applied
    float appliedDrag = -1.0f;                     // drag as last applied
    float appliedAngularDrag = -1.0f;              // angular drag as last applied
    int appliedGravity = -1;                       // useGravity as last applied
    int appliedKinematic = -1;                     // isKinematic as last applied
    int32_t appliedConstraints = -1;               // constraints as last applied
    uint64_t writtenPose = 0;                      // object pose version physics wrote
    Vec3 prevPos{0.0f}, currPos{0.0f};             // object pose of the last two steps
    Quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
    btVector3 heldOrigin{0, 0, 0};          // position before the step, for locks
    btQuaternion heldRotation{0, 0, 0, 1};  // rotation before the step, for locks
    TriggerHearing hearing;                 // of the body's Bullet object
};

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

class PhysicsWorld;

// The simulation body of `rb`; null while it is not registered with physics.
btRigidBody* bulletBody(const Rigidbody& rb);
// The Bullet world behind `physics`.
btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& physics);

}  // namespace engine

namespace engine {
BodyState& bulletStateOf(Rigidbody& rb);
ColliderState& bulletStateOf(Collider& c);
}  // namespace engine

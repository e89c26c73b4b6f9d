// physics_world — the rigid-body simulation of the scene, on Bullet.
//
// Owns: the Bullet world, the registration of colliders and rigid bodies, the fixed-step
// loop (one Bullet step of Time::fixedDeltaTime per engine physics step, after FixedUpdate),
// the two-way sync of poses, interpolation, ray casts and the trigger / collision reports.
//
// Trigger reports. After each physics step every trigger pair (a trigger collider and any
// other collider, at least one of them on a Rigidbody) yields enter on the step its overlap
// begins, stay on each later step while it lasts and exit on the step it ends. Reports go to
// every component that defines the callback on the collider's object and, when the collider
// sits on a child of its Rigidbody, on the body's object too; disabled components receive them
// as well, inactive objects do not. Order is stable: pairs sorted by the colliders'
// registration order, within a pair the trigger's side first.
// Deactivating an object (or disabling a collider) inside a trigger ends its pairs silently:
// no exit is sent, and re-activating it inside the volume sends enter again. Destroying an
// object inside a trigger sends exit to the other side at once (not during a scene unload).
// Reports for a collider that a callback of the same step deactivated are dropped.
// Collisions: onCollisionEnter on both sides when two solid colliders start touching and at
// least one of them is on a dynamic body.
//
// Depends on: engine core (EngineSystem, World, Time, Log), Bullet (in the .cpp only).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collision.h"

class btCollisionObject;

class btDiscreteDynamicsWorld;

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class SceneObject;
class TaggedBounds;
class TerrainCollider;
struct BulletWorld;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(double dt) override;
    void update(double dt) override;
    void sceneUnloading() override;
    void sceneLoaded() override;

    // The first collider along the ray from `origin` in `direction` within `maxDistance`
    // (infinity for no limit); false when nothing is hit. A zero or negative length hits
    // nothing. Triggers are hit unless `hitTriggers` is false.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = true);
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit);
    // As raycast, with the colliders on `passed` and on every object under it left out, as if
    // they were not there: the first hit beyond them, in one cast.
    bool raycastPast(const SceneObject* passed, const Vec3& origin, const Vec3& direction,
                     float maxDistance, RaycastHit& hit, bool hitTriggers = true);

    // The boxes of the colliders on objects tagged `tagA` or `tagB`, kept current as rays see
    // them (see tagged_bounds.h); lives as long as this world.
    TaggedBounds& taggedBounds(std::string_view tagA, std::string_view tagB);

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);
    int stepCount() const { return steps_; }
    // Bumped whenever a collider or body is registered, removed, re-attached or rebuilt.
    uint64_t structureChanges() const { return structureChanges_; }
    // Bumped whenever a collider without a body of its own (static or trigger) that tagged
    // bounds watch is moved.
    uint64_t watchedStandaloneMoves() const { return watchedStandaloneMoves_; }
    // The enabled terrain collider on an active object that comes first in scene order, or
    // null; kept until colliders change.
    TerrainCollider* firstTerrain();
    // Static solid colliders, for building the navigation mesh.
    void staticColliders(std::vector<Collider*>& out);
    // Attaches colliders to their bodies and rebuilds changed bodies; run before steps and
    // queries, so a scene load builds each body once.
    void settle();

    // Registration, called by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderDestroyed(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void refreshCollider(Collider& c);

    // Internal to the physics layer: the live body state's bookkeeping.
    Engine& engine() const { return engine_; }
    // Whether a behaviour would receive trigger reports for a pair with the Bullet object `o`
    // (a registered collider's own, or a body's): one on the collider's object or its body's,
    // or on the object of the body or of one of its colliders.
    static bool heardAsTrigger(const btCollisionObject& o);

private:
    friend btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& physics);
    struct Pair {
        Collider* a;   // lower registration id (trigger side first when delivering)
        Collider* b;   // the other
        uint64_t key;  // ids of both, for sorting
        bool trigger;  // a trigger pair, else a solid contact
        bool aFirst;   // deliver to a's side first
        Vec3 point;    // a contact point
        Vec3 normal;   // on b, pointing towards a
    };
    struct DroppedPair {
        uint32_t dropped;  // registration id of the collider that left physics
        Handle other;      // the other side, still registered at the time
        uint32_t otherId;  // its id, to check it is still the same collider
    };
    enum class Report { Enter, Stay, Exit };

    void attachCollider(Collider& c);
    void wakeBodiesAround(const btCollisionObject& o);
    void detachCollider(Collider& c);
    Rigidbody* ownerOf(const Collider& c) const;
    void rebuildBody(Rigidbody& rb);
    void applyProperties(Rigidbody& rb);
    void syncBodiesBeforeStep();
    void syncBodiesAfterStep();
    void syncStandaloneColliders();
    void gatherContacts();
    void reportContacts();
    void deliver(Report r, const Pair& p);
    void deliverTo(Report r, Collider& self, Collider& other);
    void deliverCollision(const Pair& p);
    void dropPairsOf(Collider& c);

    Engine& engine_;
    std::unique_ptr<BulletWorld> bt_;              // Bullet objects
    std::vector<Collider*> colliders_;             // registered, in registration order
    std::vector<Rigidbody*> bodies_;               // registered, in registration order
    std::vector<Pair> current_;                    // pairs touching after this step, sorted
    std::vector<Pair> previous_;                   // pairs touching after the last step, sorted
    std::vector<std::pair<Report, Pair>> events_;  // reports of this step, in delivery order
    std::vector<DroppedPair> dropped_;             // pairs ended by a disable, awaiting a destroy
    Vec3 gravity_{0.0f, -9.81f, 0.0f};             // metres per second²
    uint32_t nextId_ = 1;                          // registration ids
    int steps_ = 0;                                // physics steps run
    bool unloading_ = false;                       // scene teardown: no exit reports
    bool reporting_ = false;                       // inside report delivery
    bool unsettled_ = true;                        // colliders or bodies wait for settle()
    uint64_t structureChanges_ = 0;                // registrations, removals, rebuilds
    uint64_t watchedStandaloneMoves_ = 0;          // moves of watched colliders without a body
    TerrainCollider* firstTerrain_ = nullptr;      // firstTerrain() as last found
    uint64_t firstTerrainAt_ = ~uint64_t(0);       // structureChanges_ when it was found
    std::vector<std::unique_ptr<TaggedBounds>> tagged_;  // indexes handed out by taggedBounds()
};

// The physics of an engine, or null when it has none installed.
PhysicsWorld* physicsOf(Engine& engine);

}  // namespace engine

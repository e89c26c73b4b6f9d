// PAthFollow — a traffic vehicle or pedestrian walking a closed loop of waypoints.
//
// Sensing rays (ahead, behind, right, left) look for vehicles tagged "Player" or "traffic";
// any other collider in front of one hides it. Ahead, a follower with a box body looks along
// its whole width (a ray from its middle and one along each flank, inset a little), so a
// vehicle poking into its lane is seen; the rays ahead and behind follow the body's pitch, so
// on a slope they run along the street instead of into it or over what stands on it. A
// vehicle ahead or beside holds the follower for half a second (the horn sounds on two stops
// out of three); one close behind doubles its speed for 4.2 seconds. It turns about the
// vertical only, keeping the pitch its ground gave it. Waypoints are levelled to the
// follower's height as it passes them. Moves in game time, so a time scale of 0 freezes it.
// Far from every focus of the engine's SimulationDetail (the player's vehicle, the cameras) a
// follower senses and walks only every Nth frame: its step walks the moving frames since the
// last one (the same turns towards each waypoint, the same ground, the same waypoints reached)
// and writes its pose once. Between its steps it parks its updates (World::park) and counts
// the frames it sat out at its next call.
// Depends on: the physics ray cast and its boxes of tagged colliders, the follower's audio source
// (horn) and animator ("walk"), SimulationDetail when installed.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/detail_cadence.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"
#include "engine/core/sequence.h"
#include "engine/physics/collision.h"

namespace engine {
class PhysicsWorld;
class SimulationDetail;
class TaggedBounds;
}  // namespace engine

namespace game {

class PAthFollow : public engine::Behaviour {
public:
    static constexpr double kStopSeconds = 0.5;
    static constexpr double kBoostSeconds = 4.2;
    static constexpr float kSensingOffBelow = 3.0f;  // a range of this or less senses nothing
    static constexpr float kBehindShorter = 2.0f;    // the ray behind is this much shorter
    static constexpr float kSidesShorter = 25.0f;    // the side rays are this much shorter
    static constexpr float kFlankInset = 0.05f;      // flank rays run this far inside the body

    void start() override;
    void update() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<PAthFollow>& type);

    float height = 0.5f;                             // ray origin above the follower's origin
    std::vector<engine::SceneObject*> wayPointList;  // the loop, in visiting order
    float distanceToTruck = 10.0f;                   // sensing range
    int32_t currentWayPoint = 0;                     // index of the waypoint approached
    float speed = 4.0f;                              // units per second of game time
    float Rotate_Speed = 4.0f;                       // turn rate, radians per second
    bool nowMove = true;                             // moving, else held after a stop
    bool walkMan = false;                            // a pedestrian: animator "walk" on

    engine::SceneObject* target() const { return targetWayPoint; }
    bool boosted() const { return incresse; }
    int32_t hornCount() const { return HornCounter; }
    int stepInterval() const { return interval_; }  // frames per step, as last chosen

private:
    // True when a ray of `length` from `origin` first meets a vehicle (the player's or
    // traffic); `vehicles` holds their boxes.
    bool seesVehicle(engine::PhysicsWorld& physics, engine::TaggedBounds& vehicles,
                     const engine::Vec3& origin, const engine::Vec3& direction, float length);
    // The same ahead, across the follower's width: from its middle, then along each flank.
    bool seesVehicleAhead(engine::PhysicsWorld& physics, engine::TaggedBounds& vehicles,
                          const engine::Vec3& origin, const engine::Vec3& ahead,
                          const engine::Vec3& right);
    bool onPath() const;
    uint32_t stagger() const { return static_cast<uint32_t>(object().handle().index); }
    // This frame's step, or the count of a frame between steps.
    void stepOrWait();
    // Counts the frames between steps it sat out parked.
    void makeUpParkedFrames();
    void sense();
    void gatherWalkFrame(double step);
    void stop();
    // Walks the moving frames gathered since the last step, writing the pose once.
    void walk();
    engine::Sequence make();
    engine::Sequence makeSlowSpeed();

    engine::SceneObject* targetWayPoint = nullptr;  // waypoint being approached
    float tempSpeed = 0.0f;                         // speed a boost falls back to
    bool incresse = false;                          // a boost runs
    int32_t HornCounter = 0;                        // stops since the last reset
    engine::RaycastHit hit_;                        // the last ray cast's record
    engine::SimulationDetail* detail_ = nullptr;    // the engine's, when installed
    engine::DetailCadence cadence_;                 // which frames this follower steps in
    int interval_ = 1;                              // frames per step, chosen at each step
    double parkedStep_ = 0.0;                       // frame length it last parked in
    int walkFrames_ = 0;                            // moving frames not walked yet
    float walkDistance_ = 0.0f;                     // their speed × frame time, summed
    float walkTurn_ = 0.0f;                         // their Rotate_Speed × frame time, summed
    float flank_ = 0.0f;                            // flank rays' offset from the middle, 0 none
};

}  // namespace game

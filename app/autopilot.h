// autopilot — drives the player's vehicle through one numbered level by the mission's rules.
//
// Each frame it goes where the guidance arrow points (the arrow's own rule: the nearest active
// pick-up zone, else checkpoint, else drop-off zone), steers there along the navigation path,
// slows down and stops below the mission's 2 km/h inside pick-up and drop-off zones (a bus as
// soon as its front half is in), waits while a called passenger runs to the vehicle, and sits
// out the first game's intro hold; wedged (a bus's front catching a corner it turned too
// tightly), it backs out and tries again. It never drives into a traffic vehicle: it follows
// one that goes its way and stops short of one that crosses its path; one that comes towards
// it or stands in its path it steers round, heading for the point beside it and keeping clear
// of the other's own sensing ray (a follower stops for whatever is ahead of it, this vehicle
// too); until it is out from behind one it only creeps up on it and stops short of its
// corner, and held up there it backs off and tries again; one held up because its rays meet
// this vehicle it gives way to, backing out of them until it has gone on. It only sets the vehicle
// controller's throttle, brake and steering: the real physics and mission rules decide. Depends on:
// engine core (world, time, settings), physics (collider bounds), the vehicle controller, the
// guidance arrow's rule and the mission's constants (game/level), navigation (path queries, when
// the scene has a navigation mesh).
#pragma once

#include "engine/core/handle.h"

#include <string>
#include <vector>

#include "app/street_lanes.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace curbside {

struct DriveCommand {
    float throttle = 0.0f;  // -1 full reverse .. 1 full throttle
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1 full left .. 1 full right
};

class Autopilot {
public:
    explicit Autopilot(engine::Engine& engine);

    // Call once the level scene is loaded, before its first frame.
    void beginLevel();
    // Decides this frame's inputs and hands them to the vehicle; call before each frame.
    void step();

    // Notes what the vehicle is in without driving it (step() does this too).
    void observe();
    // The vehicle was inside an active water volume at some point of this level.
    bool sawWater() const { return sawWater_; }
    const DriveCommand& lastCommand() const { return command_; }

private:
    engine::SceneObject* chooseTarget(const engine::SceneObject& vehicle);
    engine::SceneObject* calledPassenger() const;
    mutable engine::Handle secondPassenger_;  // "Girl2" of the loaded scene, found once
    bool insideZone(const engine::SceneObject& zone, const engine::Vec3& p, float margin) const;
    void noteWater(const engine::Vec3& p);
    engine::Vec3 steerPoint(const engine::Vec3& from, const engine::Vec3& goal);
    // The aim moved onto the right-hand lane of the street under the vehicle, where it drives
    // along one; else the aim as it is.
    engine::Vec3 keepLane(const engine::Vec3& from, const engine::Vec3& aim) const;
    DriveCommand driveTowards(engine::SceneObject& vehicle, const engine::Vec3& aim,
                              float targetSpeed, float speedKmh) const;
    // The nearest traffic vehicle in the vehicle's path within reach, if any.
    struct TrafficAhead {
        engine::SceneObject* other = nullptr;  // the traffic vehicle, null for none
        float gap = 0.0f;                      // free road before it, metres
        float side = 0.0f;                     // its offset to the right of the path, metres
        float passBy = 0.0f;                   // sideways distance that clears it, metres
        engine::Vec3 beside{0.0f};             // where to steer to go round it
        bool clearSideways = false;            // already out from behind it
        bool inTheWay = false;                 // it comes towards us or stands still
        bool heldAcross = false;               // it stands across our way, waiting for us
        float passSpeed = 0.0f;                // m/s to go round it at
    };
    TrafficAhead trafficAhead(const engine::SceneObject& vehicle, const engine::Vec3& aim);
    // Backs out of the sight of a follower in the way that stands waiting for this vehicle,
    // and waits there until it has gone on; true while it does (it then drove this frame).
    bool giveWay(engine::SceneObject& vehicle, const TrafficAhead& t, bool heldUp, double now,
                 float speedKmh);
    // Whether a traffic vehicle stands right behind it, where backing would meet it.
    bool trafficBehind(const engine::SceneObject& vehicle);
    void apply(engine::SceneObject& vehicle, const DriveCommand& c);

    engine::Engine& engine_;
    StreetLanes lanes_;                          // the town's lane centre lines
    double levelStart_ = 0.0;                    // game time the level began
    double holdUntil_ = 0.0;                     // level time before which the vehicle is held
    engine::SceneObject* lastTarget_ = nullptr;  // target of the previous frame
    bool lastTargetWasPickUp_ = false;           // ... and it was a pick-up zone
    engine::SceneObject* waitingFor_ = nullptr;  // passenger running to the vehicle
    double waitingSince_ = 0.0;                  // level time the wait began
    bool sawWater_ = false;                      // entered water this level
    std::vector<engine::SceneObject*> found_;    // tag search results, reused
    std::vector<engine::Vec3> path_;             // navigation corners to the goal
    engine::Vec3 pathGoal_{0.0f};                // goal the path was planned for
    double pathPlannedAt_ = -1.0;                // level time of the last plan
    DriveCommand command_;                       // inputs of the last step
    double stuckSince_ = 0.0;                    // level time it last moved or eased off
    double reversingUntil_ = -1.0;               // level time a back-out ends
    DriveCommand reverse_;                       // inputs of the back-out under way
    std::vector<engine::SceneObject*> traffic_;  // traffic vehicles, reused
    double blockedSince_ = -1.0;                 // level time traffic began to hold it up
    double acrossSince_ = -1.0;                  // level time a follower began to stand across
    engine::SceneObject* yieldTo_ = nullptr;     // follower it gives way to, if any
    engine::Vec3 yieldFrom_{0.0f};               // ... where that follower stood
    double yieldSince_ = 0.0;                    // level time it began to give way
    double yieldStalledSince_ = 0.0;             // level time its backing last moved it
    double yieldBarredUntil_ = 0.0;              // level time before which it gives way no more
};

}  // namespace curbside

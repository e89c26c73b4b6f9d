// nav_mesh_agent — moves its object along navigation-mesh paths, each frame in game time.
//
// setDestination plans at once (no pending state). remainingDistance is the length of what is
// left of the path, measured from the agent along its corners; it reads 0 before any
// destination was set and when the last plan failed, like the conventional engine. The agent
// plans again only when its destination changes or when something else moved it out of its
// path corridor (`corridorWidth` either side of the path); moved within the corridor, it
// carries on along the path from where it stands. `agentType` names the mesh size it walks.
// Depends on: NavigationSystem.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class NavMeshAgent : public Component {
public:
    void update() override;

    // Plans a path to `target`; false when there is no mesh or no path.
    bool setDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    float remainingDistance() const;
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    void resetPath();
    // Moves the agent (and its object) to `position` without a path.
    void warp(const Vec3& position);
    const std::vector<Vec3>& corners() const { return corners_; }
    Vec3 velocity() const { return velocity_; }
    bool isStopped = false;  // holds the agent where it is, path kept

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<NavMeshAgent>& type);

    float speed = 3.5f;             // metres per second of game time
    float angularSpeed = 120.0f;    // degrees per second the object turns towards its heading
    float stoppingDistance = 0.0f;  // stops this far from the destination
    float baseOffset = 0.0f;        // height of the object's origin above the mesh
    bool updateRotation = true;     // turn the object to face where it goes
    float corridorWidth = 1.0f;     // metres it may be pushed off its path before it replans
    std::string agentType;          // navigation mesh size by name; empty for the default

private:
    bool plan();
    Vec3 feet() const;
    // After someone else moved the agent: true, with the next corner updated, while it is still
    // within its path corridor.
    bool rejoinCorridor();

    Vec3 destination_{0.0f};     // last destination asked for
    std::vector<Vec3> corners_;  // path corners; corners_[next_] is the next one
    size_t next_ = 0;            // index of the corner being approached
    bool hasPath_ = false;       // a plan succeeded and is not finished
    bool everSet_ = false;       // a destination was ever set
    uint64_t pose_ = 0;          // object pose version the agent last wrote or saw
    Vec3 velocity_{0.0f};        // metres per second of the last move
};

}  // namespace engine

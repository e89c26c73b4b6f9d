// IntroFlight — the flight of the first game's intro: the level camera sweeps over the town
// around the player's vehicle and comes down behind it, where the vehicle camera takes over.
//
// The path's points are in the vehicle's frame (x right, y up, z ahead, metres), so one flight
// serves every start; after them the flight ends on the vehicle camera's own resting place,
// reached at `duration`, so the hand-over does not jump. The camera looks at the vehicle all
// the way and keeps clear of the ground and the roofs below it. It flies while the Animator on
// its object is enabled: CamScript switches that off when the intro ends.
// Depends on: Animator, the vehicle package's chase camera, the physics ray cast.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class IntroFlight : public engine::Behaviour {
public:
    static constexpr float kGroundClearance = 2.0f;  // metres kept above what lies below

    void start() override;
    void lateUpdate() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<IntroFlight>& type);

    std::vector<engine::Vec3> path;  // points flown through, in the vehicle's frame
    float duration = 17.0f;          // game seconds from the first point to the resting place

private:
    bool flying() const;
    void place(float progress);

    engine::SceneObject* vehicle_ = nullptr;  // the driven vehicle the flight circles
    double startedAt_ = 0.0;                  // game time of the first point
    std::vector<engine::Vec3> points_;        // this frame's points in the world, reused
};

}  // namespace game

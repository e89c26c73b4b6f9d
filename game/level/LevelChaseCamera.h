// LevelChaseCamera — the level's vehicle camera: the vehicle package's chase camera with the
// game's two hooks.
//
// At set-up it takes the vehicle the level switched on (the active one tagged "Player") as its
// target, whatever vehicle the scene data named. Swap hook: when a swap trigger has asked for it
// (`ChangeCar::camStart`), the camera takes up the active vehicle tagged "Player" and clears the
// request. Ground hook: when the camera looks at ground tagged "zameen" (beyond the followed
// vehicle, which is always in the line of sight), it pulls in to distance 5 for 5 seconds of
// game time and then goes back to 10; a pull-in that runs is not restarted.
// Depends on: vehicle::ChaseCamera, ChangeCar, the physics ray cast.
#pragma once

#include "engine/core/reflection_fwd.h"
#include "engine/core/sequence.h"
#include "vehicle/chase_camera.h"

namespace game {

class LevelChaseCamera : public vehicle::ChaseCamera {
public:
    static constexpr float kPulledInDistance = 5.0f;
    static constexpr float kRestingDistance = 10.0f;
    static constexpr double kPullInSeconds = 5.0;

    void start() override;
    void targetHook() override;
    void viewHook() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<LevelChaseCamera>& type);

    bool show = false;  // a pull-in runs

private:
    engine::Sequence pullIn();
};

}  // namespace game

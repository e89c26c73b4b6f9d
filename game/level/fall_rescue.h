// fall_rescue — the safety net under the world's edge: a vehicle that still falls below the
// lowest ground is put back on the road.
//
// Our own addition. The world's boundary keeps vehicles on the ground; should one still leave
// it (through a gap, or through the ground itself), it would fall for ever with no loss and no
// way back but Restart. This behaviour, on every drivable vehicle, remembers where the vehicle
// stood when it started and when it last drove into a checkpoint, and once the vehicle has
// sunk `fallDepth` below `lowestGround` puts it back there, at rest, with a log line.
// Depends on: engine core (scene object, log), physics (rigid body, trigger callbacks).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class FallRescue : public engine::Behaviour {
public:
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    // How far above the remembered pose the vehicle is set down, so its wheels clear the road.
    static constexpr float kDropHeight = 0.5f;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<FallRescue>& type);

    float lowestGround = 0.0f;  // height of the lowest ground anywhere in the scene
    float fallDepth = 5.0f;     // how far below it a vehicle counts as fallen out of the world

private:
    void putBack();

    engine::Vec3 safePosition{0.0f};  // where the vehicle last stood on the road
    engine::Quat safeRotation{};      // its heading there
    const char* safePlace = "start";  // what that place was, for the log
};

}  // namespace game

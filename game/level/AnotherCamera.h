// AnotherCamera — an orbit camera turned by a finger dragged on the screen; yaw unlimited.
//
// Only a moving first touch turns it: yaw grows without limit or wrap, pitch stays within its
// limits. In frames without a moving touch it stays where it is, even if the target moves.
// It starts from the pose set in the scene, so the first drag does not jump.
// Depends on: engine touches, orbit_pose.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class AnotherCamera : public engine::Behaviour {
public:
    void start() override;
    void update() override;

    static float ClampAngle(float angle, float min, float max);

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<AnotherCamera>& type);

    engine::SceneObject* target = nullptr;  // the object circled
    float distance = 10.0f;                 // from the target
    float xSpeed = 250.0f;                  // yaw gain
    float ySpeed = 120.0f;                  // pitch gain
    float yMinLimit = -20.0f;               // lowest pitch, degrees
    float yMaxLimit = 80.0f;                // highest pitch, degrees

    float yaw() const { return x; }
    float pitch() const { return y; }

private:
    float x = 0.0f;  // current yaw, degrees
    float y = 0.0f;  // current pitch, degrees
};

}  // namespace game

// Camera_Orb — an orbit camera steered by the pointer's movement axes, yaw and pitch limited.
//
// Circles `target` at `distance`; "Mouse X" turns it, "Mouse Y" tilts it (moving up tilts the
// camera down). Without a target it stays still.
// Depends on: engine input axes, orbit_pose.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class Camera_Orb : public engine::Behaviour {
public:
    void start() override;
    void lateUpdate() override;

    static float ClampAngle(float angle, float min, float max);

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<Camera_Orb>& type);

    engine::SceneObject* target = nullptr;  // the object circled
    float distance = 10.0f;                 // from the target
    float xSpeed = 250.0f;                  // yaw gain
    float ySpeed = 120.0f;                  // pitch gain
    float yMinLimit = -20.0f;               // lowest pitch, degrees
    float yMaxLimit = 80.0f;                // highest pitch, degrees
    float xMinLimit = -20.0f;               // lowest yaw, degrees
    float xMaxLimit = 80.0f;                // highest yaw, degrees

    float yaw() const { return x; }
    float pitch() const { return y; }

private:
    float x = 0.0f;  // current yaw, degrees
    float y = 0.0f;  // current pitch, degrees
};

}  // namespace game

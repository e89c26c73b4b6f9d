// BoatController — a boat that floats, is pushed by a propeller at its stern, turns by a
// rudder torque and is braked by water drag, all computed here each physics step; the
// physics engine only integrates the forces.
//
// The boat is in the water for a step exactly when a water trigger reported it after the
// previous step; out of it the boat is left to gravity and the body's own linear drag. The
// roll is taken out every frame. Driven by three touch buttons (gas, left, right) and by the
// keyboard's "Vertical" and "Horizontal" axes, like the cars; there is no reverse. Like the
// cars' engines, its engine sound is started only while the sound switch is on.
// Depends on: Rigidbody, AudioSource, WaterSurface, vehicle::TouchButton, the sound switch.
#pragma once

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine
namespace vehicle {
class TouchButton;
}

namespace game {

class WaterSurface;

class BoatController : public engine::Behaviour {
public:
    static constexpr float kLinearDrag = 0.1f;   // the body's own drag, not a field
    static constexpr float kInputScale = 5.0f;   // button value → motor and steer
    static constexpr float kExtraDrag = 500.0f;  // drag linear in the velocity
    static constexpr float kRadPerDegree = 0.017453292f;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerStay(engine::Collider& other) override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<BoatController>& type);

    bool canControl = true;                           // buttons drive motor and steer
    engine::AssetRef<engine::AudioClip> engineSound;  // looping engine sound
    float mass = 3000.0f;                             // kilograms
    float motorForce = 10000.0f;                      // newtons per unit of motor
    int32_t rudderSensivity = 45;                     // propeller deflection and turning torque
    float angularDrag = 0.8f;                         // the body's angular drag
    float cogY = -0.5f;                               // centre of mass height, boat frame
    int32_t volume = 9000;                            // displacement
    engine::Vec3 size{3.0f, 3.0f, 6.0f};              // hull: width, height, length
    vehicle::TouchButton* gasPedalUI = nullptr;       // gas button
    vehicle::TouchButton* leftArrowUI = nullptr;      // rudder left button
    vehicle::TouchButton* rightArrowUI = nullptr;     // rudder right button

    // Takes the controls away and stops the propeller and the rudder (a moored boat).
    void moor();

    float motorValue() const { return motor; }
    float steerValue() const { return steer; }
    bool inWater() const { return waterSurface != nullptr; }

private:
    engine::Vec3 drag{6.0f, 4.0f, 0.2f};    // water drag: sideways, vertical, lengthwise
    float rpmPitch = 0.0f;                  // smoothed engine level
    WaterSurface* waterSurface = nullptr;   // water found after the last step
    float motor = 0.0f;                     // throttle, 0..5 under the buttons
    float steer = 0.0f;                     // rudder, −5 (left) .. 5 (right)
    engine::Rigidbody* body_ = nullptr;     // the boat's body
    engine::AudioSource* sound_ = nullptr;  // the engine sound
};

}  // namespace game

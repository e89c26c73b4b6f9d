// vehicle_controller — a drivable car or bus on Bullet's ray-cast vehicle.
//
// Needs a Rigidbody (the chassis) and its colliders on the same object; four wheels are cast
// as rays below the axle points given by the tuning. Input each physics step, first match
// wins: the programmatic override (autopilot), else the input axes "Vertical" (throttle,
// backwards to brake and reverse) and "Horizontal" (steering), the key "space" or the axis
// "Brake", plus the touch buttons when set. `kind` picks the car or bus preset for every
// tuning value the scene left at the car default.
// Sounds follow the game's sound rule (sound_rule.h): the engine-start sound plays at volume 1
// when sound is allowed and at volume 0 otherwise; the running-engine loops play only while it
// is allowed, their pitch following the speed and their volume the speed and the throttle;
// the brake sound sounds at hard stops and stays at volume 0 while sound is not allowed.
// Depends on: engine physics (Rigidbody, PhysicsWorld), audio, input; sound_rule; Bullet.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "vehicle/vehicle_tuning.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace vehicle {

class TouchButton;
struct VehicleRig;

struct DriveInput {
    float throttle = 0.0f;  // -1 full reverse .. 1 full throttle
    float brake = 0.0f;     // 0 .. 1
    float steer = 0.0f;     // -1 left .. 1 right
};

// What a vehicle holds while it drives. A copied vehicle (instantiate, a detached copy) starts
// without it, as a freshly loaded one does, so the copy constructor copies nothing.
class VehicleRunState {
public:
    VehicleRunState();
    VehicleRunState(const VehicleRunState&);
    VehicleRunState& operator=(const VehicleRunState&) = delete;
    ~VehicleRunState();

protected:
    engine::Handle bodyHandle_;           // the chassis Rigidbody
    engine::Rigidbody* body_ = nullptr;   // the chassis as of the last physics step
    std::unique_ptr<VehicleRig> rig_;     // Bullet vehicle while in physics
    std::optional<DriveInput> override_;  // programmatic input
    DriveInput input_;                    // used in the last physics step
    float steerAngle_ = 0.0f;             // current wheel angle, degrees
    bool braking_ = false;                // braked hard in the last step
};

class VehicleController : public engine::Behaviour, private VehicleRunState {
public:
    VehicleController();
    ~VehicleController() override;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDisable() override;

    // Speed of the body in km/h, never negative.
    float speed() const;
    // Speed along the vehicle's forward axis in km/h; negative when reversing.
    float forwardSpeed() const;
    void setInputOverride(float throttle, float brake, float steer);
    void clearInputOverride() { override_.reset(); }
    const DriveInput& lastInput() const { return input_; }
    // Wheels touching the ground after the last physics step.
    int wheelsOnGround() const;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<VehicleController>& type);

    VehicleKind kind = VehicleKind::Car;              // preset for the untouched tuning values
    VehicleTuning tuning;                             // handling numbers
    bool readInput = true;                            // take the player's axes and keys
    TouchButton* gasButton = nullptr;                 // on-screen throttle
    TouchButton* brakeButton = nullptr;               // on-screen brake and reverse
    TouchButton* leftButton = nullptr;                // on-screen steer left
    TouchButton* rightButton = nullptr;               // on-screen steer right
    engine::AudioSource* engineStartSound = nullptr;  // once, when the vehicle starts
    engine::AudioSource* engineIdleSound = nullptr;   // running engine, low revs
    engine::AudioSource* engineRunSound = nullptr;    // running engine, high revs
    engine::AudioSource* brakeSound = nullptr;        // tyres under hard braking

private:
    DriveInput readDriveInput() const;
    bool ensureRig();
    void dropRig();
    void drive(const DriveInput& in, float dt);
    void updateSounds();

    engine::Rigidbody* rigidbody() const;  // the chassis, null once it is gone
    engine::Vec3 travelVelocity() const;   // chassis velocity over the coming step
};

}  // namespace vehicle

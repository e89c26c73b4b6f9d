// vehicle_tuning — the handling numbers of a vehicle, with the car and bus presets.
#pragma once

#include "engine/core/reflection_fwd.h"

#include <cstdint>

namespace vehicle {

enum class VehicleKind : int32_t { Car = 0, Bus = 1 };

struct VehicleTuning {
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<VehicleTuning>& type);

    float mass = 1300.0f;                // kilograms, given to the rigid body
    float maxSpeed = 120.0f;             // km/h forwards
    float reverseSpeed = 25.0f;          // km/h backwards
    float engineForce = 6500.0f;         // newtons at the wheels, all four together
    float brakeForce = 13000.0f;         // newtons of braking, all four together
    float maxSteerAngle = 32.0f;         // degrees at standstill
    float highSpeedSteer = 0.35f;        // share of the steering left at top speed
    float steerSpeed = 120.0f;           // degrees per second the wheels turn
    float wheelRadius = 0.38f;           // metres
    float wheelBase = 2.6f;              // front to rear axle, metres
    float trackWidth = 1.6f;             // left to right wheel, metres
    float axleHeight = 0.5f;             // wheel attachment above the object's origin
    float centerOfMassHeight = 0.35f;    // above the object's origin; low keeps it upright
    float suspensionRestLength = 0.3f;   // metres
    float suspensionStiffness = 30.0f;   // per unit of mass
    float suspensionRelaxation = 3.0f;   // damping while extending
    float suspensionCompression = 4.5f;  // damping while compressing
    float frictionSlip = 2.0f;           // tyre grip
    float rollInfluence = 0.05f;         // how much side forces roll the body (0 none)

    bool operator==(const VehicleTuning&) const = default;

    static VehicleTuning car() { return {}; }
    static VehicleTuning bus() {
        VehicleTuning t;
        t.mass = 9000.0f;
        t.maxSpeed = 80.0f;
        t.reverseSpeed = 15.0f;
        t.engineForce = 30000.0f;
        t.brakeForce = 80000.0f;
        t.maxSteerAngle = 35.0f;
        t.highSpeedSteer = 0.4f;
        t.steerSpeed = 80.0f;
        t.wheelRadius = 0.5f;
        t.wheelBase = 6.0f;
        t.trackWidth = 2.2f;
        t.axleHeight = 0.7f;
        t.centerOfMassHeight = 0.6f;
        t.suspensionRestLength = 0.35f;
        t.suspensionStiffness = 25.0f;
        t.suspensionRelaxation = 3.0f;
        t.suspensionCompression = 4.5f;
        t.frictionSlip = 1.6f;
        t.rollInfluence = 0.03f;
        return t;
    }
};

}  // namespace vehicle

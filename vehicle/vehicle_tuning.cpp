// vehicle_tuning — the reflected handling numbers.
#include "vehicle/vehicle_tuning.h"

#include "engine/core/reflection.h"

namespace vehicle {

// Pairs each tuning member with its scene name through a member pointer. `applyBusPreset` lists
// the same members by hand, so a new one belongs in both places: left out there, a bus would keep
// its car value.
void VehicleTuning::describe(engine::TypeBuilder<VehicleTuning>& type) {
    // The preset compares values and can't tell whether the scene set them: a bus given mass 1300,
    // the car default, still ends up at 9000, while one given 1301 keeps it.
    type.field("mass", &VehicleTuning::mass)
        .field("maxSpeed", &VehicleTuning::maxSpeed)
        .field("reverseSpeed", &VehicleTuning::reverseSpeed)
        .field("engineForce", &VehicleTuning::engineForce)
        .field("brakeForce", &VehicleTuning::brakeForce)
        .field("maxSteerAngle", &VehicleTuning::maxSteerAngle)
        .field("highSpeedSteer", &VehicleTuning::highSpeedSteer)
        .field("steerSpeed", &VehicleTuning::steerSpeed)
        .field("wheelRadius", &VehicleTuning::wheelRadius)
        .field("wheelBase", &VehicleTuning::wheelBase)
        .field("trackWidth", &VehicleTuning::trackWidth)
        .field("axleHeight", &VehicleTuning::axleHeight)
        .field("centerOfMassHeight", &VehicleTuning::centerOfMassHeight)
        .field("suspensionRestLength", &VehicleTuning::suspensionRestLength)
        .field("suspensionStiffness", &VehicleTuning::suspensionStiffness)
        .field("suspensionRelaxation", &VehicleTuning::suspensionRelaxation)
        .field("suspensionCompression", &VehicleTuning::suspensionCompression)
        .field("frictionSlip", &VehicleTuning::frictionSlip)
        .field("rollInfluence", &VehicleTuning::rollInfluence);
}

}  // namespace vehicle

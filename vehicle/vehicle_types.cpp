#include "vehicle/vehicle_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "vehicle/chase_camera.h"
#include "vehicle/touch_button.h"
#include "vehicle/vehicle_controller.h"

namespace vehicle {

void registerTypes(engine::Registry& r) {
    r.record<VehicleTuning>("VehicleTuning")
        .field("mass", &VehicleTuning::mass)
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
    r.component<TouchButton>("TouchButton")
        .base<engine::Behaviour>()
        .field("sensitivity", &TouchButton::sensitivity)
        .field("gravity", &TouchButton::gravity);
    r.component<VehicleController>("VehicleController")
        .base<engine::Behaviour>()
        .field("kind", &VehicleController::kind)
        .field("tuning", &VehicleController::tuning)
        .field("readInput", &VehicleController::readInput)
        .field("gasButton", &VehicleController::gasButton)
        .field("brakeButton", &VehicleController::brakeButton)
        .field("leftButton", &VehicleController::leftButton)
        .field("rightButton", &VehicleController::rightButton)
        .field("engineStartSound", &VehicleController::engineStartSound)
        .field("engineIdleSound", &VehicleController::engineIdleSound)
        .field("engineRunSound", &VehicleController::engineRunSound)
        .field("brakeSound", &VehicleController::brakeSound);
    r.component<ChaseCamera>("ChaseCamera")
        .base<engine::Behaviour>()
        .field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("rotationDamping", &ChaseCamera::rotationDamping);
}

}  // namespace vehicle

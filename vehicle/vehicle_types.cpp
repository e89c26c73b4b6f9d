/*
 * Enters the tuning record and the vehicle components in the engine's registry by name; the record
 * goes in ahead of `VehicleController`, which holds one as `tuning`.
 */
#include "vehicle/vehicle_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "vehicle/chase_camera.h"
#include "vehicle/touch_button.h"
#include "vehicle/vehicle_controller.h"

namespace vehicle {

void registerTypes(engine::Registry& r) {
    r.record<VehicleTuning>("VehicleTuning");
    r.component<TouchButton>("TouchButton");
    r.component<VehicleController>("VehicleController");
    r.component<ChaseCamera>("ChaseCamera");
}

}  // namespace vehicle

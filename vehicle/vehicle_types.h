// vehicle_types — registers the vehicle package's components under their scene names.
#pragma once

namespace engine {
class Registry;
}

namespace vehicle {

// VehicleController (with its VehicleTuning record), TouchButton and ChaseCamera.
void registerTypes(engine::Registry& registry);

}  // namespace vehicle

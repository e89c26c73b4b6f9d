// placement_types — registration of the rewarded buttons, the ladder and the cross-promotion
// records.
#pragma once

namespace engine {
class Registry;
}

namespace services {

void registerAdPlacementTypes(engine::Registry& registry);

}  // namespace services

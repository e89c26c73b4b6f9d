// placement_types — registration of the per-screen ad placement and banner layout, the
// rewarded buttons, the ladder and the cross-promotion records.
#pragma once

namespace engine {
class Registry;
}

namespace services {

void registerAdPlacementTypes(engine::Registry& registry);

}  // namespace services

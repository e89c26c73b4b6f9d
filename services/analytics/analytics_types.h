// analytics_types — the analytics behaviours' registration.
#pragma once

namespace engine {
class Registry;
}

namespace services {

// Registers Level_Analytics and the two starters.
void registerAnalyticsTypes(engine::Registry& registry);

}  // namespace services

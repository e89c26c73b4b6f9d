// analytics_types — registers the analytics behaviours.
#include "engine/core/reflection.h"
#include "services/analytics/Game_AnalyticsStarter.h"
#include "services/analytics/Level_Analytics.h"
#include "services/analytics/OrvaneAnalyticsStarter.h"

namespace services {

// The registered strings equal the class names, and each class brings its own static describe
// listing the fields or operations that can be reached by name.
void registerAnalyticsTypes(engine::Registry& registry) {
    registry.component<Level_Analytics>("Level_Analytics");
    registry.component<Game_AnalyticsStarter>("Game_AnalyticsStarter");
    registry.component<OrvaneAnalyticsStarter>("OrvaneAnalyticsStarter");
}

}  // namespace services

#include "services/ads/OfflineAdsShowManager.h"

#include "engine/core/world.h"

namespace services {

void OfflineAdsShowManager::awake() {
    if (Instance && Instance != this) {
        world().destroy(object());
        return;
    }
    Instance = this;
    world().markSurvivesLoads(object());
}

OfflineAdsShowManager::~OfflineAdsShowManager() {
    // Also when the engine ends, which tears the scene down without callbacks.
    if (Instance == this) Instance = nullptr;
}

}  // namespace services

#include "services/ads/placement_types.h"

#include "engine/core/reflection.h"
#include "services/ads/DozenVideoManager.h"
#include "services/ads/Game_Cross_Promotion_Data.h"
#include "services/ads/RewardedButton.h"
#include "services/ads/RewardedVideoManager.h"

namespace services {

void registerAdPlacementTypes(engine::Registry& registry) {
    registry.record<OfflineAdsData>("OfflineAdsData");
    registry.record<Game_Cross_Promotion_Data>("Game_Cross_Promotion_Data");
    registry.component<RewardedButton>("RewardedButton");
    registry.component<RewardedVideoManager>("RewardedVideoManager");
    registry.component<DozenVideoManager>("DozenVideoManager");
}

}  // namespace services

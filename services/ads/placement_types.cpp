/*
 * Registers the ad placement types with the engine's registry in one call, each under its C++ type
 * name. AdsDataManager and AdsStarter are not among them; registerAdsTypes handles those, and
 * registerPromotionTypes the offline promotion components.
 */
#include "services/ads/placement_types.h"

#include "engine/core/reflection.h"
#include "services/ads/AdStopGame.h"
#include "services/ads/AdsController.h"
#include "services/ads/BannerData.h"
#include "services/ads/BannerTransformer.h"
#include "services/ads/DozenVideoManager.h"
#include "services/ads/Game_Cross_Promotion_Data.h"
#include "services/ads/PanelAdsController.h"
#include "services/ads/PerformanceManager.h"
#include "services/ads/RewardedButton.h"
#include "services/ads/RewardedVideoManager.h"

namespace services {

void registerAdPlacementTypes(engine::Registry& registry) {
    registry.record<OfflineAdsData>("OfflineAdsData");
    registry.record<Game_Cross_Promotion_Data>("Game_Cross_Promotion_Data");
    registry.component<RewardedButton>("RewardedButton");
    // RewardedVideoManager derives from engine::Behaviour, so it goes in as a component, while
    // data such as Game_Cross_Promotion_Data is registered as a record.
    registry.component<RewardedVideoManager>("RewardedVideoManager");
    registry.component<DozenVideoManager>("DozenVideoManager");
    registry.record<BannerData>("BannerData");
    registry.component<AdsController>("AdsController");
    registry.component<PanelAdsController>("PanelAdsController");
    registry.component<PerformanceManager>("PerformanceManager");
    registry.component<BannerTransformer>("BannerTransformer");
    registry.component<AdStopGame>("AdStopGame");
}

}  // namespace services

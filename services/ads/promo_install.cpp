/*
 * Offers the current OfflineAdDealer as the target for the OfflineAdsData remote document and
 * registers the promotion components by name.
 */
#include "services/ads/promo_install.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "services/ads/OfflineAdDealer.h"
#include "services/ads/OfflineAdOnOffController.h"
#include "services/ads/OfflineAdsManager.h"
#include "services/ads/OfflineAdsShowManager.h"
#include "services/ads/Three_D_Ads_Offline.h"
#include "services/remote/remote_targets.h"

namespace services {

void installPromotion(engine::Engine& engine) {
    // RemoteTargets is looked up only here, so it must be on the engine before this call;
    // otherwise nothing is added and no error is reported.
    if (auto* targets = engine.system<RemoteTargets>())
        targets->add(RemoteData::OfflineAdsData, [] { return OfflineAdDealer::Instance; });
}

void registerPromotionTypes(engine::Registry& registry) {
    registry.component<OfflineAdDealer>("OfflineAdDealer");
    registry.component<OfflineAdOnOffController>("OfflineAdOnOffController");
    registry.component<OfflineAdsManager>("OfflineAdsManager");
    registry.component<Three_D_Ads_Offline>("Three_D_Ads_Offline");
    registry.component<OfflineAdsShowManager>("OfflineAdsShowManager");
}

}  // namespace services

// promo_install — puts the offline cross-promotion on an engine: the dealer as the target of
// the remote catalogue text, and the reflected behaviours.
// Depends on: services/remote (the remote-text targets).
#pragma once

namespace engine {
class Engine;
class Registry;
}  // namespace engine

namespace services {

// Registers the dealer with the remote configuration (call after installRemote).
void installPromotion(engine::Engine& engine);

// Registers OfflineAdDealer, OfflineAdsManager, OfflineAdOnOffController, Three_D_Ads_Offline
// and OfflineAdsShowManager.
void registerPromotionTypes(engine::Registry& registry);

}  // namespace services

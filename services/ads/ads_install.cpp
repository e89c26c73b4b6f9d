/*
 * Adds the Android bridge and the ad network to an engine, which owns them from then on, and
 * registers the two ad component types. The network is returned by reference for the caller to
 * use.
 */
#include "services/ads/ads_install.h"

#include "engine/core/engine.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"
#include "services/remote/remote_targets.h"

namespace services {

sdk::ads::AdNetwork& installAds(engine::Engine& engine, const AdsSetup& setup) {
    if (setup.device)
        engine.addSystem(std::make_unique<sdk::android::AndroidBridge>(*setup.device));
    else
        engine.addSystem(std::make_unique<sdk::android::AndroidBridge>());
    auto& network = engine.addSystem(std::make_unique<sdk::ads::AdNetwork>(engine, setup.network));
    // The lambda reads Instance when it is called, because the data manager may not exist yet at
    // install time.
    if (auto* targets = engine.system<RemoteTargets>())
        targets->add(RemoteData::AdsDataManager, [] { return AdsDataManager::Instance; });
    return network;
}

void registerAdsTypes(engine::Registry& registry) {
    registry.component<AdsDataManager>("AdsDataManager");
    registry.component<AdsStarter>("AdsStarter");
}

}  // namespace services

// ads_install — puts the advertising services on an engine: the local ad network, the Android
// bridge, the ad settings record as a remote-text target, and the reflected types.
// Depends on: sdk/ads, sdk/android, services/remote.
#pragma once

#include <optional>

#include "sdk/ads/ad_network.h"
#include "sdk/android/android_bridge.h"

namespace engine {
class Engine;
class Registry;
}  // namespace engine

namespace services {

struct AdsSetup {
    sdk::ads::NetworkSettings network;                   // fill, latency, durations
    std::optional<sdk::android::DisplayMetrics> device;  // run as this Android device
};

// Installs the network and the bridge, and registers the settings record with the remote
// configuration when that is installed (call after installRemote).
sdk::ads::AdNetwork& installAds(engine::Engine& engine, const AdsSetup& setup = {});

// Registers AdsDataManager and AdsStarter.
void registerAdsTypes(engine::Registry& registry);

}  // namespace services

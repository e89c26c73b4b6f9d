// AdStopGame — freezes the game and takes the banners away while its panel is up, and puts
// the remembered banner back when the panel goes away.
//
// Owns: the banner view to show again (the first showing one when the panel first came up).
// Depends on: engine behaviours, time and audio; AdsStarter (banner views), AdsDataManager
// (showing flags).
#pragma once

#include <memory>

#include "engine/core/behaviour.h"

namespace sdk::ads {
class BannerView;
}

namespace services {

class AdStopGame : public engine::Behaviour {
public:
    void start() override;
    void onDisable() override;

    // No scene fields: what it remembers is run-time state.
    std::shared_ptr<sdk::ads::BannerView> currentBanner;  // shown again on close, or empty
};

}  // namespace services

// interstitial_ad — a full-screen ad between screens, with load notifications of its own.
// Depends on: full_screen_ad.h.
#pragma once

#include "sdk/ads/full_screen_ad.h"

namespace sdk::ads {

class InterstitialAd : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> Create(AdNetwork& network, std::string unitId);
    InterstitialAd(AdNetwork& network, std::string unitId)
        : FullScreenAd(network, Format::Interstitial, std::move(unitId)) {}

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    void Show() { startShow(); }
};

}  // namespace sdk::ads

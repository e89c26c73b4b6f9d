// rewarded_interstitial_ad — an interstitial that also grants a reward when watched to the end.
// Loaded through a static operation whose completion hands over the ad or an error.
// Depends on: full_screen_ad.h.
#pragma once

#include "sdk/ads/full_screen_ad.h"

namespace sdk::ads {

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd>, const AdError*)>;

    RewardedInterstitialAd(AdNetwork& network, std::string unitId)
        : FullScreenAd(network, Format::RewardedInterstitial, std::move(unitId)) {}

    // `done` runs on the network's thread with the ad, or with none and the error.
    static void Load(AdNetwork& network, std::string unitId, const AdRequest& request,
                     LoadCallback done);
    // `rewarded` is called with the reward when the viewer watched to the end.
    void Show(std::function<void(const Reward&)> rewarded);

private:
    void earned(const Reward& reward) override;

    std::function<void(const Reward&)> rewarded_;  // from Show
};

}  // namespace sdk::ads

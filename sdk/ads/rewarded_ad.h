// rewarded_ad — a full-screen video whose reward is earned only by watching it to the end.
// Depends on: full_screen_ad.h.
#pragma once

#include "sdk/ads/full_screen_ad.h"

namespace sdk::ads {

class RewardedAd : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(AdNetwork& network, std::string unitId);
    RewardedAd(AdNetwork& network, std::string unitId)
        : FullScreenAd(network, Format::Rewarded, std::move(unitId)) {}

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void(const Reward&)> OnUserEarnedReward;  // before the closing notification

    void LoadAd(const AdRequest& request);
    void Show() { startShow(); }

private:
    void earned(const Reward& reward) override;
};

}  // namespace sdk::ads

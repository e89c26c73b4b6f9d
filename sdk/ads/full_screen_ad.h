// full_screen_ad — what the four full-screen formats share: one unit identifier, one load,
// one showing, and the notifications around the showing.
//
// A full-screen ad loads once (a second load of the same object is refused), shows once, and
// reports opening, an impression and a paid event when it appears and closing when the viewer
// leaves it. A headless viewer watches it to the end; in a window the player closes it.
// Every notification runs on the network's thread; handlers set after a notification was
// scheduled still hear it. Destroying the ad drops what has not been delivered yet.
// Depends on: ad_network.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/ad_types.h"

namespace sdk::ads {

class AdNetwork;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

    FullScreenAd(AdNetwork& network, Format format, std::string unitId);
    virtual ~FullScreenAd() = default;

    // Notifications, each optional.
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void(const AdValue&)> OnAdPaid;

    const std::string& unitId() const { return unitId_; }
    Format format() const { return format_; }
    bool isLoaded() const { return loaded_ && !destroyed_; }
    bool canShowAd() const { return isLoaded() && !shown_; }
    bool isTestAd() const { return testAd_; }
    bool destroyed() const { return destroyed_; }
    void Destroy();

    // How long a viewer must watch before the ad counts as watched to the end.
    double durationSeconds() const;
    // The viewer left the ad; `watchedToEnd` earns a rewarded format's reward.
    void finish(bool watchedToEnd);

protected:
    // Loads once; `answered` runs on the network's thread with the error or none.
    void startLoad(const AdRequest& request, std::function<void(const AdError*)> answered);
    // Loads once, answering through the format's own load notifications.
    void startLoad(const AdRequest& request, const std::function<void()>& loaded,
                   const std::function<void(const AdError&)>& failed);
    // Shows a loaded ad, or reports a failure to show.
    void startShow();
    // The reward, for rewarded formats watched to the end.
    virtual void earned(const Reward&) {}

    AdNetwork& network_;

private:
    Format format_;
    std::string unitId_;  // spaces and all, as given
    bool loading_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    bool testAd_ = false;  // marked "Test Ad" on screen
};

}  // namespace sdk::ads

/*
 * Takes a full-screen ad from load through showing to dismissal, and gives the four formats their
 * entry points. Results travel in closures handed to the network's deliverAfter; such a closure
 * locks a weak pointer and tests destroyed_ before it touches the ad, so a delivery for a dead or
 * destroyed ad is dropped. The flags loading_, loaded_ and shown_ decide which step is allowed
 * next. The ad must be owned by a shared_ptr, since the weak pointers and the hand-over to present
 * depend on it.
 */
#include "sdk/ads/full_screen_ad.h"

#include "sdk/ads/ad_network.h"
#include "sdk/ads/app_open_ad.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_interstitial_ad.h"

namespace sdk::ads {

namespace {

constexpr double kRewardAmount = 10.0;  // what the network's rewarded units grant
constexpr const char* kRewardType = "coins";

}  // namespace

FullScreenAd::FullScreenAd(AdNetwork& network, Format format, std::string unitId)
    : network_(network), format_(format), unitId_(std::move(unitId)) {}

// The flag is set before the network is told, so a repeated or nested call returns at the first
// test. Deliveries already scheduled find the flag set and do nothing.
void FullScreenAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    network_.dismissed(*this);
}

double FullScreenAd::durationSeconds() const {
    const NetworkSettings& s = network_.settings();
    switch (format_) {
        case Format::Interstitial:
            return s.interstitialSeconds;
        case Format::Rewarded:
        case Format::RewardedInterstitial:
            return s.rewardedSeconds;
        case Format::AppOpen:
            return s.appOpenSeconds;
    }
    return s.interstitialSeconds;
}

// Whether the network fills the request is settled at once; only the answer waits for the drawn
// latency. A failed load clears loading_ and leaves loaded_ false, so the same object may load
// again, while a load in progress or already filled makes a further one end in an error.
void FullScreenAd::startLoad(const AdRequest&, std::function<void(const AdError*)> answered) {
    if (destroyed_ || loading_ || loaded_) {
        // Each ad object loads once, as the real SDK's do.
        std::weak_ptr<FullScreenAd> weak = weak_from_this();
        network_.deliverAfter(0.0, [weak, answered = std::move(answered)] {
            const AdError error{"The ad object has already been used for a load."};
            if (auto self = weak.lock(); self && !self->destroyed_) answered(&error);
        });
        return;
    }
    loading_ = true;
    std::string message;
    const bool filled = network_.fills(unitId_, message);
    testAd_ = network_.servesTestAd(unitId_);
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    network_.deliverAfter(network_.drawLatency(),
                          [weak, filled, message, answered = std::move(answered)] {
                              auto self = weak.lock();
                              if (!self || self->destroyed_) return;
                              self->loading_ = false;
                              self->loaded_ = filled;
                              if (filled) {
                                  answered(nullptr);
                              } else {
                                  const AdError error{message};
                                  answered(&error);
                              }
                          });
}

void FullScreenAd::startLoad(const AdRequest& request, const std::function<void()>& loaded,
                             const std::function<void(const AdError&)>& failed) {
    // The notifications are members of this ad, which outlives any delivery made for it.
    startLoad(request, [&loaded, &failed](const AdError* error) {
        // Holding references instead of copies lets a handler assigned after LoadAd hear the
        // answer; the pointer locked in the delivery keeps them valid here.
        if (error && failed) failed(*error);
        if (!error && loaded) loaded();
    });
}

void FullScreenAd::startShow() {
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    std::string error;
    if (!canShowAd()) {
        // Destruction is tested first because it also makes isLoaded() false, which would
        // otherwise read as an ad that has not loaded.
        error = destroyed_ ? "The ad has been destroyed."
                : shown_   ? "The ad has already been shown."
                           : "The ad has not loaded.";
    } else if (network_.present(shared_from_this(), error)) {
        // Set at once, not in the delivery, so a second show before the opening notification is
        // refused. If present fails, shown_ stays false and the ad may be shown later.
        shown_ = true;
        const AdValue value = network_.drawPaidValue(testAd_);
        network_.deliverAfter(0.0, [weak, value] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            if (self->OnAdFullScreenContentOpened) self->OnAdFullScreenContentOpened();
            if (self->OnAdImpressionRecorded) self->OnAdImpressionRecorded();
            if (self->OnAdPaid) self->OnAdPaid(value);
        });
        return;
    }
    network_.deliverAfter(0.0, [weak, error] {
        auto self = weak.lock();
        if (self && !self->destroyed_ && self->OnAdFullScreenContentFailed)
            self->OnAdFullScreenContentFailed(AdError{error});
    });
}

void FullScreenAd::finish(bool watchedToEnd) {
    // Only the ad now on screen can finish; a call for another one, or with nothing on screen, has
    // no effect.
    if (network_.onScreen().get() != this) return;
    network_.dismissed(*this);
    const bool rewards =
        watchedToEnd && (format_ == Format::Rewarded || format_ == Format::RewardedInterstitial);
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    network_.deliverAfter(0.0, [weak, rewards] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        // A closing handler can rely on the reward having been handed out already. A Rewarded ad
        // watched to the end gives 10.0 coins here; an Interstitial watched to the end has rewards
        // false and only closes.
        if (rewards) self->earned(Reward{kRewardType, kRewardAmount});
        if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
    });
}

// ---- the four formats ----

std::shared_ptr<InterstitialAd> InterstitialAd::Create(AdNetwork& network, std::string unitId) {
    return std::make_shared<InterstitialAd>(network, std::move(unitId));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    startLoad(request, OnAdLoaded, OnAdFailedToLoad);
}

std::shared_ptr<RewardedAd> RewardedAd::Create(AdNetwork& network, std::string unitId) {
    return std::make_shared<RewardedAd>(network, std::move(unitId));
}

void RewardedAd::LoadAd(const AdRequest& request) {
    startLoad(request, OnAdLoaded, OnAdFailedToLoad);
}

void RewardedAd::earned(const Reward& reward) {
    if (OnUserEarnedReward) OnUserEarnedReward(reward);
}

void RewardedInterstitialAd::Load(AdNetwork& network, std::string unitId, const AdRequest& request,
                                  LoadCallback done) {
    auto ad = std::make_shared<RewardedInterstitialAd>(network, std::move(unitId));
    // The completion holds the ad until it answers; then the caller owns it, or nobody does.
    ad->startLoad(request, [ad, done = std::move(done)](const AdError* error) mutable {
        auto handed = std::move(ad);
        if (done) error ? done(nullptr, error) : done(std::move(handed), nullptr);
    });
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> rewarded) {
    rewarded_ = std::move(rewarded);
    startShow();
}

void RewardedInterstitialAd::earned(const Reward& reward) {
    if (rewarded_) rewarded_(reward);
}

void AppOpenAd::Load(AdNetwork& network, std::string unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done) {
    auto ad = std::make_shared<AppOpenAd>(network, std::move(unitId), orientation);
    // startLoad itself keeps only a weak pointer, so the ad captured here is what keeps the object
    // alive after Load returns. Without it the delivery would find no ad and done would not be
    // called.
    ad->startLoad(request, [ad, done = std::move(done)](const AdError* error) mutable {
        auto handed = std::move(ad);
        if (done) error ? done(nullptr, error) : done(std::move(handed), nullptr);
    });
}

}  // namespace sdk::ads

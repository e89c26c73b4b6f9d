// AdsStarter — the four full-screen formats: interstitial, rewarded, rewarded interstitial
// and app-open.
#include "engine/core/engine.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/app_open_ad.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_interstitial_ad.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"

namespace services {

// ---- interstitial ----

void AdsStarter::RequestAndLoadInterstitialAd() {
    // Throws away the current interstitial and starts loading another. It also runs again each
    // time an interstitial closes, which keeps one in preparation without the screens asking.
    log().info("Requesting Interstitial ad.");
    if (interstitialAd) interstitialAd->Destroy();
    const AdsDataManager* data = AdsDataManager::Instance;
    if (!data || !network_) return;
    interstitialAd = sdk::ads::InterstitialAd::Create(
        *network_, unitFor(data->nemboInterTestId, data->interstitialID));
    sdk::ads::InterstitialAd& ad = *interstitialAd;
    // Handlers are attached before LoadAd at the end, so an early result is not missed. They log
    // directly and pass event raising through onMain; each captures this and is therefore wrapped
    // in whileAlive.
    ad.OnAdLoaded = whileAlive([this] {
        log().info("Interstitial ad loaded.");
        onMain([this] { OnAdLoadedEvent.raise(world()); });
    });
    ad.OnAdFailedToLoad = whileAlive([this](const sdk::ads::AdError& error) {
        log().info("Interstitial ad failed to load with error: {0}", error.message);
        onMain([this] { OnAdFailedToLoadEvent.raise(world()); });
    });
    ad.OnAdFullScreenContentOpened = whileAlive([this] {
        log().info("Interstitial ad opening.");
        onMain([this] { OnAdOpeningEvent.raise(world()); });
    });
    // Closing leads to a new request and not to OnAdClosedEvent, so listeners of that event hear
    // about rewarded ads and banners but not about interstitials.
    ad.OnAdFullScreenContentClosed = whileAlive([this] {
        // The next screen must find one ready again.
        onMain([this] {
            RequestAndLoadInterstitialAd();
            log().info("Interstitial ad Closed");
        });
    });
    ad.OnAdImpressionRecorded =
        whileAlive([this] { log().info("Interstitial ad recorded an impression."); });
    // A failed show is only logged: no event is raised and no new ad is requested from here.
    ad.OnAdFullScreenContentFailed = whileAlive(
        [this](const sdk::ads::AdError&) { log().info("Interstitial ad failed to show."); });
    ad.OnAdPaid = whileAlive([this](const sdk::ads::AdValue& value) {
        logPaid("Interstitial ad received a paid event.", value);
    });
    ad.LoadAd(CreateAdRequest());
}

void AdsStarter::ShowInterstitialAd() {
    // Does not wait or start a load: a call that comes too early shows nothing and leaves a log
    // line.
    if (interstitialAd && interstitialAd->isLoaded())
        interstitialAd->Show();
    else
        log().info("Interstitial ad is not ready yet.");
}

void AdsStarter::DestroyInterstitialAd() {
    // The member keeps pointing at the destroyed ad until the next request puts a new one in its
    // place.
    if (interstitialAd) interstitialAd->Destroy();
}

// ---- rewarded ----

void AdsStarter::RequestAndLoadRewardedAd() {
    // Builds a rewarded ad and attaches its handlers before loading. Unlike the interstitial,
    // closing it does not request the next one, so the caller has to do that.
    log().info("Requesting Rewarded ad.");
    const AdsDataManager* data = AdsDataManager::Instance;
    if (!data || !network_) return;
    rewardedAd = sdk::ads::RewardedAd::Create(
        *network_, unitFor(data->nemboRewardedTestId, data->rewardedVideoID));
    sdk::ads::RewardedAd& ad = *rewardedAd;
    ad.OnAdLoaded = whileAlive([this] {
        log().info("Reward ad loaded.");
        onMain([this] { OnAdLoadedEvent.raise(world()); });
    });
    ad.OnAdFailedToLoad = whileAlive([this](const sdk::ads::AdError&) {
        log().info("Reward ad failed to load.");
        onMain([this] { OnAdFailedToLoadEvent.raise(world()); });
    });
    ad.OnAdFullScreenContentOpened = whileAlive([this] {
        log().info("Reward ad opening.");
        onMain([this] { OnAdOpeningEvent.raise(world()); });
    });
    ad.OnAdFullScreenContentFailed = whileAlive([this](const sdk::ads::AdError& error) {
        log().info("Reward ad failed to show with error: {0}", error.message);
        onMain([this] { OnAdFailedToShowEvent.raise(world()); });
    });
    ad.OnAdFullScreenContentClosed = whileAlive([this] {
        log().info("Reward ad closed.");
        onMain([this] { OnAdClosedEvent.raise(world()); });
    });
    ad.OnUserEarnedReward = whileAlive([this](const sdk::ads::Reward& reward) {
        log().info("User earned Reward ad reward: {0}", reward.amount);
        // The callback given to ShowRewardedAd goes first, then the event that any listener can
        // hear. callBack is read when this task runs, so it is the one from the latest show.
        onMain([this] {
            if (callBack) callBack->raise(world());
            OnUserEarnedRewardEvent.raise(world());
        });
    });
    ad.OnAdImpressionRecorded =
        whileAlive([this] { log().info("Reward ad recorded an impression."); });
    ad.OnAdPaid = whileAlive([this](const sdk::ads::AdValue& value) {
        logPaid("Rewarded ad received a paid event.", value);
    });
    ad.LoadAd(CreateAdRequest());
}

void AdsStarter::ShowRewardedAd(const engine::EventList& call) {
    if (!rewardedAd) {
        log().info("Rewarded ad is not ready yet.");
        return;
    }
    // Stored before Show, because the reward handler reads it once the user has earned the reward.
    // It replaces the callback of the previous show.
    callBack = call;
    rewardedAd->Show();
}

// ---- rewarded interstitial ----

void AdsStarter::RequestAndLoadRewardedInterstitialAd() {
    // This format has no object to hold while loading: Load hands over the ad when it is done, and
    // only then is rewardedInterstitialAd replaced. Until that moment an ad from an earlier load
    // remains available.
    log().info("Requesting Rewarded Interstitial ad.");
    const AdsDataManager* data = AdsDataManager::Instance;
    if (!data || !network_) return;
    sdk::ads::RewardedInterstitialAd::Load(
        *network_, unitFor(data->nemboRewardedInterstitialTestID, data->rewardedInterstitialID),
        CreateAdRequest(),
        whileAlive([this](std::shared_ptr<sdk::ads::RewardedInterstitialAd> ad,
                          const sdk::ads::AdError* error) {
            // A non-null error means the load failed, so the ad argument is not touched and the
            // member keeps what it had.
            if (error) {
                log().info("Rewarded Interstitial ad load failed with error: {0}", error->message);
                return;
            }
            log().info("Rewarded Interstitial ad loaded.");
            // Handlers go on before the ad is stored at the end, so an ad found by
            // ShowRewardedInterstitialAd already has them.
            ad->OnAdFullScreenContentOpened =
                whileAlive([this] { log().info("Rewarded Interstitial ad presented."); });
            ad->OnAdFullScreenContentClosed = whileAlive([this] {
                log().info("Rewarded Interstitial ad dismissed.");
                // The ad is dropped after being dismissed, as it is after a failed presentation,
                // so the next show reports that none is ready until another has been requested and
                // loaded.
                onMain([this] { rewardedInterstitialAd.reset(); });
            });
            ad->OnAdFullScreenContentFailed = whileAlive([this](const sdk::ads::AdError& e) {
                log().info("Rewarded Interstitial ad failed to present with error: {0}", e.message);
                onMain([this] { rewardedInterstitialAd.reset(); });
            });
            ad->OnAdPaid = whileAlive([this](const sdk::ads::AdValue& value) {
                logPaid("Rewarded Interstitial ad received a paid event.", value);
            });
            ad->OnAdImpressionRecorded = whileAlive(
                [this] { log().info("Rewarded Interstitial ad recorded an impression."); });
            // The lambda holds its own shared pointer, which keeps the ad alive until the task has
            // stored it.
            onMain([this, ad] { rewardedInterstitialAd = ad; });
        }));
}

void AdsStarter::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) {
        log().info("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    // The reward amount is only logged; no callback or event is raised, unlike with the rewarded
    // ad.
    rewardedInterstitialAd->Show(whileAlive([this](const sdk::ads::Reward& reward) {
        log().info("Rewarded Interstitial ad Rewarded : {0}", reward.amount);
    }));
}

// ---- app open ----

void AdsStarter::RequestAndLoadAppOpenAd() {
    // Loads an app-open ad in the background of play; OnAppOpenAdLoad takes the result. This also
    // runs after each app-open ad ends, to prepare the next.
    const AdsDataManager* data = AdsDataManager::Instance;
    if (!data || !network_) return;
    sdk::ads::AppOpenAd::Load(
        *network_, unitFor(kAppOpenTestUnit, data->AppOpenAdID),
        sdk::ads::ScreenOrientation::LandscapeLeft, CreateAdRequest(),
        whileAlive([this](std::shared_ptr<sdk::ads::AppOpenAd> ad, const sdk::ads::AdError* error) {
            if (error) {
                OnAppOpenAdLoad(nullptr, error);  // only logs
                return;
            }
            // Success changes the stored ad and its expiry time, so it goes through onMain, while
            // the failure path above changes nothing.
            onMain([this, ad] { OnAppOpenAdLoad(ad, nullptr); });
        }));
}

void AdsStarter::OnAppOpenAdLoad(std::shared_ptr<sdk::ads::AppOpenAd> ad,
                                 const sdk::ads::AdError* error) {
    if (error) {
        log().info("App Open ad failed to load with error: {0}", error->message);
        return;
    }
    log().info("App Open ad loaded. Please background the app and return.");
    appOpenAd = std::move(ad);
    // The lifetime counts from the moment the loaded ad is stored, not from the request.
    appOpenExpireTime = localClock_() + APPOPEN_TIMEOUT;
}

bool AdsStarter::IsAppOpenAdAvailable() const {
    // An ad counts as available strictly before its expiry time; at that exact moment it is
    // already too old. An expired ad is not released here, but stays until another load replaces
    // it.
    return !isShowingAppOpenAd && appOpenAd && localClock_() < appOpenExpireTime;
}

void AdsStarter::ShowAppOpenAd() {
    // Also blocks a second call while an ad is showing. Without that, the scale saved next would
    // be the 0 set below, and the game would stay frozen after the ad.
    if (!IsAppOpenAdAvailable()) return;
    // The ad freezes the game; what ran under it (a pause menu's scale, say) comes back after.
    timeScaleBeforeAppOpen_ = time().timeScale;
    time().timeScale = 0.0;
    sdk::ads::AppOpenAd& ad = *appOpenAd;
    // Dismissal and failure both end in appOpenEnded. If either skipped it, the time scale would
    // stay at 0 and the showing flag would block later ads.
    ad.OnAdFullScreenContentClosed = whileAlive([this] {
        log().info("App Open ad dismissed.");
        onMain([this] { appOpenEnded(); });
    });
    ad.OnAdFullScreenContentFailed = whileAlive([this](const sdk::ads::AdError& error) {
        log().info("App Open ad failed to present with error: {0}", error.message);
        onMain([this] { appOpenEnded(); });
    });
    ad.OnAdFullScreenContentOpened = whileAlive([this] { log().info("App Open ad opened."); });
    ad.OnAdImpressionRecorded =
        whileAlive([this] { log().info("App Open ad recorded an impression."); });
    ad.OnAdPaid = whileAlive([this](const sdk::ads::AdValue& value) {
        logPaid("App Open ad received a paid event.", value);
    });
    // Set before Show, so that a failure reported during the call can clear the flag without it
    // being set again afterwards.
    isShowingAppOpenAd = true;
    ad.Show();
}

// Common end of a shown or failed app-open ad: clears the flag, gives the game its earlier time
// scale back, and replaces the used ad.
void AdsStarter::appOpenEnded() {
    isShowingAppOpenAd = false;
    time().timeScale = timeScaleBeforeAppOpen_;
    if (appOpenAd) {
        appOpenAd->Destroy();
        // Released before the new request, so IsAppOpenAdAvailable says no until the next ad has
        // loaded.
        appOpenAd.reset();
        RequestAndLoadAppOpenAd();
    }
}

}  // namespace services

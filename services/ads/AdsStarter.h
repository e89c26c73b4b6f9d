// AdsStarter — the long-lived ad service: starts the ad network once the player has agreed,
// chooses test or production units, builds the requests, loads the formats the settings
// record switches on, and loads, shows and reloads the banners and full-screen ads.
//
// Owns: every ad object (four banners, the interstitial, the rewarded ad, the rewarded
// interstitial, the app-open ad), the seven scene-wired event lists, the banner backgrounds'
// sizes and the reward callback of the current rewarded show.
// Depends on: engine behaviours, sequences, UI; sdk/ads (the network), sdk/android (the
// display); AdsDataManager; RemoteSetup (test mode and the loading sequence).
//
// Threads: the network calls back on its own thread. Every handler writes its log line there
// and brings its effects (flags, event lists, the reward callback, the time scale, the next
// load) to the main thread through the network's run-on-main-thread operation, so no scene
// object is touched from the network's thread. A handler whose service has gone does nothing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"
#include "sdk/ads/ad_types.h"

namespace engine {
class Canvas;
}
namespace sdk::ads {
class AdNetwork;
class AppOpenAd;
class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
}  // namespace sdk::ads

namespace services {

class AdsStarter : public engine::Behaviour {
public:
    using LocalClock = std::function<std::chrono::system_clock::time_point()>;

    ~AdsStarter() override;
    void awake() override;
    void start() override;

    // ---- start-up and request configuration ----
    void Start_Ads();
    void RequestAds();
    sdk::ads::AdRequest CreateAdRequest() const;
    void OnAppStateChanged(sdk::ads::AppState state);
    void OpenAdInspector();
    float GetDPI();
    void CalculateBannerSizes();
    void ApplyBannerSizes();
    void HandleInitCompleteAction(const sdk::ads::InitializationStatus* status);

    // ---- banners ----
    void RequestSmallBannerAd();
    void RequestMediumBannerAd();
    void RequestLargeBannerAd();
    void RequestAdaptiveBannerAd();
    void DestroySmallBannerAd();
    void DestroyMediumBannerAd();
    void DestroyLargeBannerAd();
    void DestroyAdaptiveBannerAd();

    // ---- full-screen formats ----
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd(const engine::EventList& call);
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void OnAppOpenAdLoad(std::shared_ptr<sdk::ads::AppOpenAd> ad, const sdk::ads::AdError* error);
    void ShowAppOpenAd();
    bool IsAppOpenAdAvailable() const;

    // The local date-time the app-open expiry is measured on; tests set a clock of their own.
    void setLocalClock(LocalClock clock) { localClock_ = std::move(clock); }
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<AdsStarter>& type);

    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};  // life of a loaded app-open ad
    // The app-open unit in test mode, whatever the record holds.
    static constexpr const char* kAppOpenTestUnit = "ca-app-pub-3940256099942544/3419835294";
    // The settings key that holds the player's consent (1 given).
    static constexpr const char* kConsentKey = "Privacy";

    std::chrono::system_clock::time_point appOpenExpireTime;  // the app-open ad expires then
    std::shared_ptr<sdk::ads::AppOpenAd> appOpenAd;
    bool isShowingAppOpenAd = false;
    std::shared_ptr<sdk::ads::BannerView> smallBanner, mediumBanner, largeBanner, adaptiveBanner;
    std::shared_ptr<sdk::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<sdk::ads::RewardedAd> rewardedAd;
    std::shared_ptr<sdk::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    engine::EventList OnAdLoadedEvent;
    engine::EventList OnAdFailedToLoadEvent;
    engine::EventList OnAdOpeningEvent;
    engine::EventList OnAdFailedToShowEvent;
    engine::EventList OnUserEarnedRewardEvent;
    engine::EventList OnAdClosedEvent;
    engine::EventList OnInterAdClosedEvent;              // never raised
    engine::SceneObject* BG_For_Large_Banner = nullptr;  // panels behind each banner
    engine::SceneObject* BG_For_Small_Banner = nullptr;
    engine::SceneObject* BG_For_Medium_Banner = nullptr;
    engine::SceneObject* BG_For_Adaptive_Banner = nullptr;
    engine::SceneObject* InterAd = nullptr;  // the cross-promotion interstitial panel
    engine::Canvas* canvas = nullptr;        // the backgrounds' canvas
    engine::Vec2 smallBannerSize{0.0f};      // background sizes, canvas units
    engine::Vec2 mediumBannerSize{0.0f};
    engine::Vec2 largeBannerSize{0.0f};
    engine::Vec2 adaptiveBannerSize{0.0f};
    float dpi = 0.0f;                              // display density; 0 until measured
    static inline AdsStarter* Instance = nullptr;  // the live service
    std::optional<engine::EventList> callBack;     // reward list of the last rewarded show

    struct BannerKind;  // what one banner kind's request uses

private:
    void requestBanner(const BannerKind& kind);
    engine::Sequence waitForConsent();
    engine::Sequence bannerSizing();
    std::string unitFor(const std::string& testUnit, const std::string& productionUnit) const;
    bool testMode() const;
    void appOpenEnded();
    void logPaid(const char* description, const sdk::ads::AdValue& value);
    // Runs `effect` on the main thread, unless this service has gone by then.
    void onMain(std::function<void()> effect);
    // Wraps a network notification so that it does nothing once this service has gone.
    template <typename F>
    auto whileAlive(F handler);

    sdk::ads::AdNetwork* network_ = nullptr;                 // the engine's ad network
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // handlers hold it weakly
    int appStateSubscription_ = 0;
    double timeScaleBeforeAppOpen_ = 1.0;  // restored when the app-open ad ends
    LocalClock localClock_ = [] { return std::chrono::system_clock::now(); };
};

template <typename F>
auto AdsStarter::whileAlive(F handler) {
    return [alive = std::weak_ptr<int>(alive_), handler = std::move(handler)](auto&&... args) {
        if (!alive.expired()) handler(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace services

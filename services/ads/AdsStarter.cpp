// AdsStarter — start-up, request configuration, application state, inspector and the banner
// backgrounds' sizes. The formats are in ads_banners.cpp and ads_full_screen.cpp.
#include "services/ads/AdsStarter.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/app_open_ad.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_interstitial_ad.h"
#include "sdk/android/android_bridge.h"
#include "services/ads/AdsDataManager.h"
#include "services/remote/RemoteSetup.h"

namespace services {

// Each string here is the name that scene data looks up, so a member can be renamed in C++ as long
// as its string stays the same. Changing a string cuts the link to scenes that already store it.
void AdsStarter::describe(engine::TypeBuilder<AdsStarter>& type) {
    using S = AdsStarter;
    type.field("OnAdLoadedEvent", &S::OnAdLoadedEvent)
        .field("OnAdFailedToLoadEvent", &S::OnAdFailedToLoadEvent)
        .field("OnAdOpeningEvent", &S::OnAdOpeningEvent)
        .field("OnAdFailedToShowEvent", &S::OnAdFailedToShowEvent)
        .field("OnUserEarnedRewardEvent", &S::OnUserEarnedRewardEvent)
        .field("OnAdClosedEvent", &S::OnAdClosedEvent)
        .field("OnInterAdClosedEvent", &S::OnInterAdClosedEvent)
        .field("BG_For_Large_Banner", &S::BG_For_Large_Banner)
        .field("BG_For_Small_Banner", &S::BG_For_Small_Banner)
        .field("BG_For_Medium_Banner", &S::BG_For_Medium_Banner)
        .field("BG_For_Adaptive_Banner", &S::BG_For_Adaptive_Banner)
        .field("InterAd", &S::InterAd)
        .field("canvas", &S::canvas)
        .field("smallBannerSize", &S::smallBannerSize)
        .field("mediumBannerSize", &S::mediumBannerSize)
        .field("largeBannerSize", &S::largeBannerSize)
        .field("adaptiveBannerSize", &S::adaptiveBannerSize)
        .field("dpi", &S::dpi)
        .op("Start_Ads", &S::Start_Ads)
        .op("RequestAds", &S::RequestAds)
        .op("OpenAdInspector", &S::OpenAdInspector)
        .op("CalculateBannerSizes", &S::CalculateBannerSizes)
        .op("ApplyBannerSizes", &S::ApplyBannerSizes)
        .op("RequestSmallBannerAd", &S::RequestSmallBannerAd)
        .op("RequestMediumBannerAd", &S::RequestMediumBannerAd)
        .op("RequestLargeBannerAd", &S::RequestLargeBannerAd)
        .op("RequestAdaptiveBannerAd", &S::RequestAdaptiveBannerAd)
        .op("DestroySmallBannerAd", &S::DestroySmallBannerAd)
        .op("DestroyMediumBannerAd", &S::DestroyMediumBannerAd)
        .op("DestroyLargeBannerAd", &S::DestroyLargeBannerAd)
        .op("DestroyAdaptiveBannerAd", &S::DestroyAdaptiveBannerAd)
        .op("RequestAndLoadInterstitialAd", &S::RequestAndLoadInterstitialAd)
        .op("ShowInterstitialAd", &S::ShowInterstitialAd)
        .op("DestroyInterstitialAd", &S::DestroyInterstitialAd)
        .op("RequestAndLoadRewardedAd", &S::RequestAndLoadRewardedAd)
        .op("RequestAndLoadRewardedInterstitialAd", &S::RequestAndLoadRewardedInterstitialAd)
        .op("ShowRewardedInterstitialAd", &S::ShowRewardedInterstitialAd)
        .op("RequestAndLoadAppOpenAd", &S::RequestAndLoadAppOpenAd)
        .op("ShowAppOpenAd", &S::ShowAppOpenAd);
}

// The first instance wins. A later one destroys its own object and returns before it takes the
// network or touches a panel, so its network_ stays null; start() and the destructor compare
// themselves with Instance for the same reason.
void AdsStarter::awake() {
    if (Instance && Instance != this) {
        world().destroy(object());
        return;
    }
    Instance = this;
    world().markSurvivesLoads(object());
    network_ = engine().system<sdk::ads::AdNetwork>();
    for (engine::SceneObject* panel : {BG_For_Large_Banner, BG_For_Small_Banner,
                                       BG_For_Medium_Banner, BG_For_Adaptive_Banner, InterAd})
        if (panel) panel->setActive(false);
    // Density is measured on Android only. On other platforms dpi keeps the value it already had,
    // and no sizing is started from here.
    const auto* bridge = engine().system<sdk::android::AndroidBridge>();
    if (bridge && bridge->platform() == sdk::android::RuntimePlatform::Android) {
        dpi = GetDPI();
        CalculateBannerSizes();
    }
}

AdsStarter::~AdsStarter() {
    // Also when the engine ends, which tears the scene down without callbacks: nothing the
    // network still holds may reach this service afterwards.
    alive_.reset();
    // The reward list of the last rewarded show is dropped with the service, so it cannot be
    // raised later.
    callBack.reset();
    if (network_ && appStateSubscription_) network_->unsubscribeAppState(appStateSubscription_);
    // A duplicate destroyed from awake() also ends up here and must not unregister the live
    // service. The hook in RemoteSetup captures `this`, so the live service has to withdraw it
    // before it goes.
    if (Instance == this) {
        Instance = nullptr;
        if (RemoteSetup::Instance) RemoteSetup::Instance->setAppOpenAdRequest(nullptr);
    }
}

// Order matters: the test flags are written first because Start_Ads and unitFor read them through
// testMode(). If they were set after Start_Ads, the request configuration would be chosen from the
// old value.
void AdsStarter::start() {
    if (Instance != this) return;
    if (RemoteSetup* setup = RemoteSetup::Instance) {
        // Test mode is decided by the application identifier alone: an exact match with
        // testingIdentifier turns both flags on, and anything else turns both off, overwriting
        // what they held.
        const bool test = app().identifier() == setup->testingIdentifier;
        setup->nemboTestMode = test;
        setup->quilloTestMode = test;
    }
    if (!network_) {
        log().error("ads: no ad network is installed; no ads this run");
    } else if (settings().getInt(kConsentKey) == 1) {
        Start_Ads();
    } else {
        // No ad request before the player has agreed.
        startSequence(waitForConsent(), "waitForConsent");
    }
    // Runs whichever branch was taken above, so the loading sequence goes ahead without a network
    // and while consent is still awaited. The app-open hook is installed before the sequence is
    // started.
    if (RemoteSetup* setup = RemoteSetup::Instance) {
        setup->setAppOpenAdRequest([this] { ShowAppOpenAd(); });
        startSequence(setup->LoadingRoutine(), "LoadingRoutine");
    }
}

// Checks the stored consent value until it reads 1, then starts the ads. If the player never
// agrees, the sequence keeps waiting and no ad is requested.
engine::Sequence AdsStarter::waitForConsent() {
    co_await engine::WaitUntil{[this] { return settings().getInt(kConsentKey) == 1; }};
    Start_Ads();
}

// Without a RemoteSetup the answer is false, which selects production units.
bool AdsStarter::testMode() const {
    return RemoteSetup::Instance && RemoteSetup::Instance->nemboTestMode;
}

// Removes every space, inside the identifier as well as around it, so " unit / 1 " becomes
// "unit/1". Other white space, such as a tab or a line break, is kept.
std::string AdsStarter::unitFor(const std::string& testUnit,
                                const std::string& productionUnit) const {
    std::string unit = testMode() ? testUnit : productionUnit;
    std::erase(unit, ' ');
    return unit;
}

// The service's life is checked when the effect runs, not when it is queued, so an effect still
// waiting when the service is destroyed is dropped. Callers need a non-null network_.
void AdsStarter::onMain(std::function<void()> effect) {
    network_->runOnMainThread([alive = std::weak_ptr<int>(alive_), effect = std::move(effect)] {
        if (!alive.expired()) effect();
    });
}

void AdsStarter::Start_Ads() {
    if (!network_ || network_->initialized()) return;  // once per process
    // The configuration is handed over before initialize(), so that it is in place when the
    // completion handler makes the first requests. Outside test mode the network keeps its own
    // defaults.
    if (testMode()) {
        sdk::ads::RequestConfiguration configuration;
        configuration.tagForChildDirectedTreatment =
            sdk::ads::TagForChildDirectedTreatment::Unspecified;
        configuration.testDeviceIds = {sdk::ads::kThisDeviceId};
        network_->setRequestConfiguration(configuration);
    }
    network_->initialize(whileAlive([this](const sdk::ads::InitializationStatus* status) {
        HandleInitCompleteAction(status);
    }));
    // The returned number is kept because the destructor needs it to unsubscribe; 0 means there is
    // no subscription.
    appStateSubscription_ = network_->subscribeAppState(
        whileAlive([this](sdk::ads::AppState state) { OnAppStateChanged(state); }));
}

// A null status means initialisation failed: isAdsInit is left as it was and nothing is requested.
// Otherwise the adapter states are logged at once, while the status is still at hand, and only the
// flag and the requests are passed to the main thread.
void AdsStarter::HandleInitCompleteAction(const sdk::ads::InitializationStatus* status) {
    log().info("Initialization complete.");
    if (!status) {
        log().error("ads: the ad network failed to initialise; no ads this run");
        return;
    }
    for (const auto& [name, adapter] : status->adapterStatusMap)
        log().info("Adapter {0} is {1}", name,
                   sdk::ads::adapterStateName(adapter.initializationState));
    onMain([this] {
        log().info("Initialization complete.");
        AdsDataManager::isAdsInit = true;
        RequestAds();
    });
}

// Each format is tested on its own, so one that is switched off does not hold back the others.
// Without a settings record nothing is requested.
void AdsStarter::RequestAds() {
    const AdsDataManager* data = AdsDataManager::Instance;
    if (!data || !network_) return;
    if (data->SmallBannerAdsOnOff) RequestSmallBannerAd();
    if (data->MediumBannerAdsOnOff) RequestMediumBannerAd();
    if (data->LargeBannerAdsOnOff) RequestLargeBannerAd();
    if (data->AdaptiveBannerAdsOnOff) RequestAdaptiveBannerAd();
    // One interstitial serves all four screens: with both LoadingAdsOnOff and PauseAdsOnOff on,
    // there is still a single request.
    if (data->LoadingAdsOnOff || data->FailAdsOnOff || data->PauseAdsOnOff ||
        data->CompleteAdsOnOff)
        RequestAndLoadInterstitialAd();
    if (data->RewardedAdsOnOff && data->usingNemboRewarded) RequestAndLoadRewardedAd();
    if (data->RewardedAdsOnOff && data->RewardedInterstitialAdsOnOff)
        RequestAndLoadRewardedInterstitialAd();
    if (data->AppOpenAdsOnOff) RequestAndLoadAppOpenAd();
}

sdk::ads::AdRequest AdsStarter::CreateAdRequest() const {
    sdk::ads::AdRequest request;
    if (testMode()) request.keywords.push_back(sdk::ads::AdRequest::kSampleKeyword);
    return request;
}

// The state is captured by value because the effect runs after this call may have returned. A
// change to any state other than Foreground is only logged.
void AdsStarter::OnAppStateChanged(sdk::ads::AppState state) {
    log().info("App State is {0}", sdk::ads::appStateName(state));
    onMain([this, state] {
        if (state == sdk::ads::AppState::Foreground) ShowAppOpenAd();
    });
}

void AdsStarter::OpenAdInspector() {
    log().info("Open ad Inspector.");
    if (!network_) return;
    // A null error means the inspector opened. The handler only logs, so it needs no trip through
    // onMain.
    network_->openAdInspector(whileAlive([this](const sdk::ads::AdError* error) {
        if (error)
            log().info("ad Inspector failed to open with error: {0}", error->message);
        else
            log().info("Ad Inspector opened successfully.");
    }));
}

// Averages the two axes: 400 and 420 give 410. The result 0 means the display could not be
// measured, and bannerSizing() takes it as "not yet known".
float AdsStarter::GetDPI() {
    sdk::android::DisplayMetrics metrics;
    const auto* bridge = engine().system<sdk::android::AndroidBridge>();
    if (!bridge || !bridge->getMetrics(metrics)) return 0.0f;
    return (metrics.xdpi + metrics.ydpi) / 2.0f;
}

// Only starts the sequence, so the sizes may not be filled in when this returns.
void AdsStarter::CalculateBannerSizes() {
    startSequence(bannerSizing(), "CalculateBannerSizes");
}

engine::Sequence AdsStarter::bannerSizing() {
    // A density of 0 would make the computed banner heights 0, so the sequence waits for a real
    // value; until then the size fields keep what they had.
    co_await engine::WaitUntil{[this] { return dpi != 0.0f; }};
    // At 160 dots per inch one dp is one pixel, so d is pixels per dp; dividing by the canvas
    // scale turns pixels into canvas units. With dpi 480 and scale 2, d is 3 and the small banner
    // becomes 480 by 75, the large one 450 by 375.
    const float d = dpi / 160.0f;
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    smallBannerSize = {320.0f * d / s, 50.0f * d / s};
    mediumBannerSize = {320.0f * d / s, 100.0f * d / s};
    largeBannerSize = {300.0f * d / s, 250.0f * d / s};
    adaptiveBannerSize = {input().screenSize().x, 60.0f * d / s};
    ApplyBannerSizes();
}

// Margins are added to a temporary and never stored in the size fields, so repeated calls do not
// make the panels grow. A small size of 480 by 75 with a margin of (10, 4) gives a panel of 490 by
// 79 each time.
void AdsStarter::ApplyBannerSizes() {
    const AdsDataManager* data = AdsDataManager::Instance;
    if (!data) return;
    // A panel that is not wired, or has no rectangle, is skipped and the others are still resized.
    const auto resize = [](engine::SceneObject* panel, engine::Vec2 size) {
        if (!panel) return;
        if (auto* rect = panel->getComponent<engine::RectTransform>()) rect->sizeDelta = size;
    };
    resize(BG_For_Small_Banner, smallBannerSize + data->safetyMarginForSmallBanners);
    resize(BG_For_Medium_Banner, mediumBannerSize + data->safetyMarginForLargeBanners);
    resize(BG_For_Large_Banner, largeBannerSize + data->safetyMarginForLargeBanners);
    resize(BG_For_Adaptive_Banner, adaptiveBannerSize + data->safetyMarginForSmallBanners);
}

}  // namespace services

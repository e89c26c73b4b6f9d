/*
 * Picks at most one full-screen ad when a game screen opens. Each screen's entry operation reads
 * its switch and source list from AdsDataManager and passes them through enterScreen(), which
 * applies the removal and guard checks, to ShowInterstital(), which walks the sources until one
 * shows. Showing an ad from that walk raises interstitial_Safety_Check, and the guard() sequence
 * started in awake() lowers it again. Banner hiding and ad removal work directly on the views and
 * backgrounds held by AdsStarter. The other services are looked up through their static Instance
 * on each call, so they may come and go between calls.
 */
#include "services/ads/AdsController.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"
#include "services/ads/OfflineAdDealer.h"
#include "services/ads/PerformanceManager.h"

namespace services {

namespace {

// Turns a missing service into an exception naming it, which the catch blocks of enterScreen() and
// ShowInterstital() log. Callers therefore need no null checks of their own.
template <typename T>
T& live(T* instance, const char* what) {
    if (!instance) throw std::runtime_error(std::string("no live ") + what);
    return *instance;
}

}  // namespace

void AdsController::describe(engine::TypeBuilder<AdsController>& type) {
    using C = AdsController;
    // The strings are not checked against the members by the compiler. Renaming a member breaks
    // the pointer beside it, but its string has to be changed by hand.
    type.field("interstitial_Safety_Check", &C::interstitial_Safety_Check)
        .op("ShowLevelLoadingAds", &C::ShowLevelLoadingAds)
        .op("ShowFailAds", &C::ShowFailAds)
        .op("ShowCompleteAds", &C::ShowCompleteAds)
        .op("ShowPauseAds", &C::ShowPauseAds)
        .op("ShowExitAds", &C::ShowExitAds)
        .op("HideAllBanners", &C::HideAllBanners)
        .op("RemoveAds", &C::RemoveAds);
}

AdsController::~AdsController() {
    // A duplicate destroyed by awake() is not the registered controller, so the comparison keeps
    // its end from clearing the pointer to the live one.
    if (Instance == this) Instance = nullptr;
}

void AdsController::awake() {
    // A controller whose object went with its scene has cleared Instance in its destructor.
    if (Instance && Instance != this)
        world().destroy(object());
    else
        Instance = this;
    startSequence(guard(), "guard");
}

bool AdsController::adsRemoved() const {
    return settings().getInt(kAdsKey) != 0;
}

void AdsController::ShowLevelLoadingAds() {
    const AdsDataManager* data = AdsDataManager::Instance;
    // Without a data manager this passes an empty list and a switch that is off, and enterScreen()
    // then reports the missing manager. The conditional yields a temporary copy of the list, which
    // lives until the call returns. The other screen entries work the same way.
    enterScreen("ShowLevelLoadingAds", data ? data->LoadingAds : std::vector<AdsPriority>{},
                data && data->LoadingAdsOnOff, PanelType::Level_Loading);
}

void AdsController::ShowFailAds() {
    const AdsDataManager* data = AdsDataManager::Instance;
    enterScreen("ShowFailAds", data ? data->FailAds : std::vector<AdsPriority>{},
                data && data->FailAdsOnOff, PanelType::Fail);
}

void AdsController::ShowCompleteAds() {
    const AdsDataManager* data = AdsDataManager::Instance;
    enterScreen("ShowCompleteAds", data ? data->CompleteAds : std::vector<AdsPriority>{},
                data && data->CompleteAdsOnOff, PanelType::Complete);
}

void AdsController::ShowPauseAds() {
    const AdsDataManager* data = AdsDataManager::Instance;
    enterScreen("ShowPauseAds", data ? data->PauseAds : std::vector<AdsPriority>{},
                data && data->PauseAdsOnOff, PanelType::Pause);
}

void AdsController::ShowExitAds() {
    const AdsDataManager* data = AdsDataManager::Instance;
    enterScreen("ShowExitAds", data ? data->ExitAds : std::vector<AdsPriority>{},
                data && data->ExitAdsOnOff, PanelType::Exit);
}

void AdsController::enterScreen(const char* entry, const std::vector<AdsPriority>& priority,
                                bool OnOffStatus, PanelType panelType) {
    try {
        // This is where the guard flag is tested. ShowInterstital() raises it but does not read
        // it.
        if (adsRemoved() || interstitial_Safety_Check) return;
        // Called for its check alone. Without it a missing manager would go unnoticed, because the
        // switch would arrive as off and ShowInterstital() would return without a word.
        live(AdsDataManager::Instance, "AdsDataManager");
        ShowInterstital(priority, OnOffStatus, panelType);
    } catch (const std::exception& e) {
        log().exception(std::string(entry) + ": " + e.what(), &object());
    }
}

void AdsController::ShowInterstital(const std::vector<AdsPriority>& priority, bool OnOffStatus,
                                    PanelType panelType) {
    if (adsRemoved() || !OnOffStatus) return;
    try {
        AdsDataManager& data = live(AdsDataManager::Instance, "AdsDataManager");
        // A device short of memory gets no network ad, only a cross-promotion, and the guard
        // stays down: the cross-promotion's own panel is what the player closes.
        if (!live(PerformanceManager::Instance, "PerformanceManager")
                 .Check_If_System_Can_Handle_An_Ad()) {
            if (data.if_Any_Cross_Promo_Inter_Loaded) showCrossPromotion();
            return;
        }
        // List order is priority order. With Nembo before CrossPromo on the pause screen, a
        // network ad that is not ready lets the walk go on to the cross-promotion. If no source
        // can show, the guard flag stays down and the next screen may try at once. An exception
        // ends the walk instead of moving on to the next source.
        for (AdsPriority source : priority) {
            if (source == AdsPriority::Nembo) {
                if (showNetworkInterstitial()) return;
            } else if (source == AdsPriority::CrossPromo && panelType == PanelType::Fail) {
                // The failed-level screen splits its traffic: about `share` percent of the
                // draws try the cross-promotion, the rest try the network in its place.
                const float r = drawPercent();
                const float share = crossPromotionShareOnFail();
                log().info("{0}", r);
                log().info("{0}", share);
                // With a share of 30, a draw of 12.5 or exactly 30 takes the cross-promotion and
                // 30.1 takes the network. If the chosen side has nothing to show, the other side
                // is not tried for this entry; the walk moves to the next source in the list.
                if (r <= share) {
                    if (data.if_Any_Cross_Promo_Inter_Loaded) {
                        interstitial_Safety_Check = true;
                        showCrossPromotion();
                        return;
                    }
                } else if (showNetworkInterstitial()) {
                    return;
                }
            } else if (source == AdsPriority::CrossPromo) {
                if (data.if_Any_Cross_Promo_Inter_Loaded) {
                    // Raised before the panel is activated. Should showCrossPromotion() throw, the
                    // flag is still lowered by guard() after its usual wait.
                    interstitial_Safety_Check = true;
                    showCrossPromotion();
                    return;
                }
            }
            // Quillo and unknown sources are skipped.
        }
    } catch (const std::exception& e) {
        log().exception(std::string("ShowInterstital: ") + e.what(), &object());
    }
}

bool AdsController::showNetworkInterstitial() {
    AdsStarter& service = live(AdsStarter::Instance, "AdsStarter");
    // An interstitial that is absent or not ready is an ordinary false, which lets the caller try
    // its next source. A missing ad service throws instead.
    if (!service.interstitialAd || !service.interstitialAd->canShowAd()) return false;
    interstitial_Safety_Check = true;
    service.interstitialAd->Show();
    return true;
}

void AdsController::showCrossPromotion() {
    AdsStarter& service = live(AdsStarter::Instance, "AdsStarter");
    if (!service.InterAd) throw std::runtime_error("the ad service has no InterAd panel");
    service.InterAd->setActive(true);
}

// Read anew for each draw, so a changed share applies from the next failed level. Without a live
// dealer it throws, which ends the walk.
float AdsController::crossPromotionShareOnFail() const {
    return live(OfflineAdDealer::Instance, "OfflineAdDealer").corssPrmotionFrequencyOnFail;
}

float AdsController::drawPercent() {
    // The upper bound is open in the standard distribution; widen it by one step so that
    // 100 itself can be drawn.
    std::uniform_real_distribution<float> percent(0.0f, std::nextafter(100.0f, 200.0f));
    // The widened bound lies just above 100, and the cap brings such a draw back into range. A
    // share of 100 therefore takes the cross-promotion on every draw.
    return std::fmin(percent(random_), 100.0f);
}

// Runs for as long as the sequence lives: it waits for the flag, holds it for the guard time and
// lowers it. This is the one place that lowers the flag, so without it the first ad shown would
// block the screens' later ones.
engine::Sequence AdsController::guard() {
    for (;;) {
        co_await engine::WaitUntil{[this] { return interstitial_Safety_Check; }};
        // Counted in real seconds because AdStopGame can hold the time scale at 0. A flag raised
        // at 10.0 s falls at about 12.0 s, and raising it again at 11.5 s does not extend the
        // wait.
        co_await engine::WaitForRealSeconds{kGuardRealSeconds};
        interstitial_Safety_Check = false;
    }
}

void AdsController::HideAllBanners() {
    AdsStarter* service = AdsStarter::Instance;
    if (!service) return;
    // The backgrounds go first, so they are already off if a Hide() below throws.
    for (engine::SceneObject* bg : {service->BG_For_Large_Banner, service->BG_For_Small_Banner,
                                    service->BG_For_Medium_Banner, service->BG_For_Adaptive_Banner})
        if (bg) bg->setActive(false);
    try {
        for (const auto& view : {service->smallBanner, service->mediumBanner, service->largeBanner,
                                 service->adaptiveBanner})
            if (view) view->Hide();
    } catch (const std::exception&) {
        return;  // the showing flags keep their values, as after a failed hide
    }
    // Reached only when no Hide() threw. AdStopGame reads these flags to choose the banner it
    // brings back, so they must match what is on screen.
    if (AdsDataManager* data = AdsDataManager::Instance) {
        data->SmallBannerShowing = false;
        data->MediumBannerShwoing = false;
        data->LargeBannerShowing = false;
        data->AdaptiveBannerShowing = false;
    }
}

void AdsController::RemoveAds() {
    // Stored before the early return below, so the removal counts even when no ad service is live.
    // adsRemoved() reads the same key.
    settings().setInt(kAdsKey, 1);
    log().info("ads removed");
    AdsStarter* service = AdsStarter::Instance;
    if (!service) return;
    try {
        // A throwing Destroy() skips the views after it, but the empty catch lets the background
        // loop below still run.
        for (const auto& view : {service->smallBanner, service->mediumBanner, service->largeBanner,
                                 service->adaptiveBanner})
            if (view) view->Destroy();
    } catch (const std::exception&) {
    }
    // A removed banner's background would otherwise stay up with nothing on it.
    for (engine::SceneObject* bg : {service->BG_For_Large_Banner, service->BG_For_Small_Banner,
                                    service->BG_For_Medium_Banner, service->BG_For_Adaptive_Banner})
        if (bg) bg->setActive(false);
}

}  // namespace services

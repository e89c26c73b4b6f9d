/*
 * Holds the ad configuration and the shared loaded and showing flags as one object that outlives
 * scene changes. describe() registers the fields by name, and awake() makes the first instance the
 * live one and removes later ones. AdsController takes each screen's source list and switch from
 * it and clears the showing flags after hiding the banners, while AdStopGame reads those flags to
 * pick the banner to restore. Both reach it through Instance and have to allow for null.
 */
#include "services/ads/AdsDataManager.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace services {

// Identifiers, switches and sizes are registered side by side with flags that change during play,
// such as the showing flags. A new member stays unknown to the type description until it gets a
// line here.
void AdsDataManager::describe(engine::TypeBuilder<AdsDataManager>& type) {
    using M = AdsDataManager;
    // Each string repeats its member's spelling exactly, as in "MediumBannerShwoing". The compiler
    // checks the member pointer but not the string, so a rename has to change both.
    type.field("nemboAppID", &M::nemboAppID)
        .field("quilloAppID", &M::quilloAppID)
        .field("testDeviceIDs", &M::testDeviceIDs)
        .field("SmallBannerAdsOnOff", &M::SmallBannerAdsOnOff)
        .field("smallBannerID", &M::smallBannerID)
        .field("SmallBannerLoaded", &M::SmallBannerLoaded)
        .field("SmallBannerShowing", &M::SmallBannerShowing)
        .field("MediumBannerAdsOnOff", &M::MediumBannerAdsOnOff)
        .field("mediumBannerID", &M::mediumBannerID)
        .field("MediumBannerLoaded", &M::MediumBannerLoaded)
        .field("MediumBannerShwoing", &M::MediumBannerShwoing)
        .field("LargeBannerAdsOnOff", &M::LargeBannerAdsOnOff)
        .field("largeBannerID", &M::largeBannerID)
        .field("LargeBannerLoaded", &M::LargeBannerLoaded)
        .field("LargeBannerShowing", &M::LargeBannerShowing)
        .field("AdaptiveBannerAdsOnOff", &M::AdaptiveBannerAdsOnOff)
        .field("adaptiveBannerID", &M::adaptiveBannerID)
        .field("AdaptiveBannerLoaded", &M::AdaptiveBannerLoaded)
        .field("AdaptiveBannerShowing", &M::AdaptiveBannerShowing)
        .field("interstitialID", &M::interstitialID)
        .field("LoadingAdsOnOff", &M::LoadingAdsOnOff)
        .field("FailAdsOnOff", &M::FailAdsOnOff)
        .field("CompleteAdsOnOff", &M::CompleteAdsOnOff)
        .field("PauseAdsOnOff", &M::PauseAdsOnOff)
        .field("ExitAdsOnOff", &M::ExitAdsOnOff)
        .field("quilloImageID", &M::quilloImageID)
        .field("quilloVideoID", &M::quilloVideoID)
        .field("LoadingAds", &M::LoadingAds)
        .field("FailAds", &M::FailAds)
        .field("CompleteAds", &M::CompleteAds)
        .field("PauseAds", &M::PauseAds)
        .field("ExitAds", &M::ExitAds)
        .field("AppOpenAdsOnOff", &M::AppOpenAdsOnOff)
        .field("AppOpenAdID", &M::AppOpenAdID)
        .field("RewardedAdsOnOff", &M::RewardedAdsOnOff)
        .field("quilloRewardedID", &M::quilloRewardedID)
        .field("RewardedInterstitialAdsOnOff", &M::RewardedInterstitialAdsOnOff)
        .field("usingNemboRewarded", &M::usingNemboRewarded)
        .field("rewardedVideoID", &M::rewardedVideoID)
        .field("rewardedInterstitialID", &M::rewardedInterstitialID)
        .field("safetyMarginForSmallBanners", &M::safetyMarginForSmallBanners)
        .field("safetyMarginForLargeBanners", &M::safetyMarginForLargeBanners)
        .field("smallBannerSize", &M::smallBannerSize)
        .field("mediumBannerSize", &M::mediumBannerSize)
        .field("largeBannerSize", &M::largeBannerSize)
        .field("adaptiveBannerSize", &M::adaptiveBannerSize)
        .field("quilloInterLoaded", &M::quilloInterLoaded)
        .field("quilloVideoLoaded", &M::quilloVideoLoaded)
        .field("quilloRewardedVideoLoaded", &M::quilloRewardedVideoLoaded)
        .field("if_Any_Cross_Promo_Inter_Loaded", &M::if_Any_Cross_Promo_Inter_Loaded)
        .field("nemboTestAppId", &M::nemboTestAppId)
        .field("nemboBannerTestId", &M::nemboBannerTestId)
        .field("nemboInterTestId", &M::nemboInterTestId)
        .field("nemboRewardedTestId", &M::nemboRewardedTestId)
        .field("nemboRewardedInterstitialTestID", &M::nemboRewardedInterstitialTestID)
        .field("nativeTestId", &M::nativeTestId)
        .field("appOpenAdTestId", &M::appOpenAdTestId);
}

void AdsDataManager::awake() {
    // When a loaded scene brings its own manager, the one from the earlier scene is still
    // registered, so the newcomer is destroyed and its field values go unused. Comparing with this
    // keeps a repeated awake() from destroying the live manager.
    if (Instance && Instance != this) {
        world().destroy(object());
        return;
    }
    Instance = this;
    // Reached by the registered instance alone, because the return above keeps a duplicate from
    // being marked. Without the mark, the flags and settings would go away with the scene that
    // holds them.
    world().markSurvivesLoads(object());
}

// The comparison matters for duplicates, whose destruction must leave the live manager registered.
// Once the pointer is cleared, AdsController's screen entries log a missing manager instead of
// reading a dead object.
AdsDataManager::~AdsDataManager() {
    // Also when the engine ends, which tears the scene down without callbacks.
    if (Instance == this) Instance = nullptr;
}

}  // namespace services

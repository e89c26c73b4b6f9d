// AdsDataManager — every advertising setting in one long-lived record: which formats are on,
// the production and test unit identifiers, each screen's ordered ad sources, the margins
// around banner backgrounds, and the run-time flags the other advertising code writes.
//
// Values come from the scene and may be overwritten field by field by the remote text (the
// field names are the text's keys, spellings included). The first record registers itself and
// survives scene loads; a later one destroys its own object. The record does no work.
// Depends on: engine behaviours; ads_enums.h.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/ads_enums.h"

namespace services {

class AdsDataManager : public engine::Behaviour {
public:
    ~AdsDataManager() override;
    void awake() override;

    static inline AdsDataManager* Instance = nullptr;  // the live record
    static inline bool isAdsInit = false;  // the ad service finished initialising; never reset
    // Reflected fields, under the names scene data and the remote text use.
    static void describe(engine::TypeBuilder<AdsDataManager>& type);

    std::string nemboAppID;                  // main network's application identifier; not read
    std::string quilloAppID;                 // not read
    std::vector<std::string> testDeviceIDs;  // not read: test mode names its own device
    bool SmallBannerAdsOnOff = false;
    std::string smallBannerID;  // production unit
    bool SmallBannerLoaded = false;
    bool SmallBannerShowing = false;
    bool MediumBannerAdsOnOff = false;
    std::string mediumBannerID;
    bool MediumBannerLoaded = false;
    bool MediumBannerShwoing = false;
    bool LargeBannerAdsOnOff = false;
    std::string largeBannerID;
    bool LargeBannerLoaded = false;
    bool LargeBannerShowing = false;
    bool AdaptiveBannerAdsOnOff = false;
    std::string adaptiveBannerID;
    bool AdaptiveBannerLoaded = false;
    bool AdaptiveBannerShowing = false;
    std::string interstitialID;           // production unit
    bool LoadingAdsOnOff = false;         // full-screen ad on the level-loading screen
    bool FailAdsOnOff = false;            // on the level-failed screen
    bool CompleteAdsOnOff = false;        // on the level-complete screen
    bool PauseAdsOnOff = false;           // on the pause screen
    bool ExitAdsOnOff = false;            // on the exit screen; loads no interstitial
    std::string quilloImageID;            // not read
    std::string quilloVideoID;            // not read
    std::vector<AdsPriority> LoadingAds;  // sources to try, in order, per screen
    std::vector<AdsPriority> FailAds;
    std::vector<AdsPriority> CompleteAds;
    std::vector<AdsPriority> PauseAds;
    std::vector<AdsPriority> ExitAds;
    bool AppOpenAdsOnOff = false;
    std::string AppOpenAdID;                         // production unit
    bool RewardedAdsOnOff = false;                   // both rewarded formats
    std::string quilloRewardedID;                    // not read
    bool RewardedInterstitialAdsOnOff = false;       // only with RewardedAdsOnOff
    bool usingNemboRewarded = false;                 // only with RewardedAdsOnOff
    std::string rewardedVideoID;                     // production unit
    std::string rewardedInterstitialID;              // production unit
    engine::Vec2 safetyMarginForSmallBanners{0.0f};  // added to small and adaptive backgrounds
    engine::Vec2 safetyMarginForLargeBanners{0.0f};  // added to medium and large backgrounds
    engine::Vec2 smallBannerSize{0.0f};              // not read
    engine::Vec2 mediumBannerSize{0.0f};             // not read
    engine::Vec2 largeBannerSize{0.0f};              // not read
    engine::Vec2 adaptiveBannerSize{0.0f};           // not read
    bool quilloInterLoaded = false;                  // not read or written
    bool quilloVideoLoaded = false;                  // not read or written
    bool quilloRewardedVideoLoaded = false;          // not read or written
    bool if_Any_Cross_Promo_Inter_Loaded = false;    // a cross-promotion picture is ready
    // The network's published sample units, sent as they stand in test mode.
    std::string nemboTestAppId = "ca-app-pub-3940256099942544~3347511713";
    std::string nemboBannerTestId = "ca-app-pub-3940256099942544/6300978111";
    std::string nemboInterTestId = "ca-app-pub-3940256099942544/1033173712";
    std::string nemboRewardedTestId = "ca-app-pub-3940256099942544/5224354917";
    std::string nemboRewardedInterstitialTestID = "ca-app-pub-3940256099942544/5354046379";
    std::string nativeTestId = "ca-app-pub-3940256099942544/2247696110";
    std::string appOpenAdTestId = "ca-app-pub-3940256099942544/3419835294";  // not read
};

}  // namespace services

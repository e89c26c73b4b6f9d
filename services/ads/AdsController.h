// AdsController — decides which full-screen ad a game screen shows.
//
// Owns: each screen's entry operation, the walk of that screen's ad sources (the network's
// interstitial or the offline cross-promotion's), the two-second guard that keeps two
// full-screen ads from following each other, hiding every banner, and the ad-removal switch
// ("Ads" in the settings store; any value but 0 means ads were removed, for good).
// Depends on: engine behaviours, sequences and the settings store; AdsDataManager (sources,
// flags), AdsStarter (ad objects, backgrounds, the cross-promotion panel), PerformanceManager
// (memory check), OfflineAdDealer (the failed-level screens' share of cross-promotions).
//
// Main thread only. Every attempt catches its own errors and logs them as exceptions, so a
// screen that opens never sees a failure of the ad layer.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/ads_enums.h"

namespace services {

class AdsController : public engine::Behaviour {
public:
    // The screens that can show a full-screen ad; Splash_Loading shows none.
    enum class PanelType : int32_t {
        Exit = 0,
        Fail = 1,
        Pause = 2,
        Complete = 3,
        Level_Loading = 4,
        Splash_Loading = 5
    };

    ~AdsController() override;
    void awake() override;

    void ShowLevelLoadingAds();
    void ShowFailAds();
    void ShowCompleteAds();
    void ShowPauseAds();
    void ShowExitAds();
    void ShowInterstital(const std::vector<AdsPriority>& priority, bool OnOffStatus,
                         PanelType panelType);
    void HideAllBanners();
    void RemoveAds();

    // True once ads were removed, in this or an earlier run.
    bool adsRemoved() const;
    // Tests draw the failed-level split from a known seed.
    void seedDraws(uint32_t seed) { random_.seed(seed); }

    static void describe(engine::TypeBuilder<AdsController>& type);

    static constexpr const char* kAdsKey = "Ads";     // 0 or missing: ads are shown
    static constexpr double kGuardRealSeconds = 2.0;  // no second full-screen ad within this

    static inline AdsController* Instance = nullptr;  // the live controller
    bool interstitial_Safety_Check = false;  // a full-screen ad was shown less than 2 s ago

private:
    // One screen's entry: nothing while ads are removed or the guard is up.
    void enterScreen(const char* entry, const std::vector<AdsPriority>& priority, bool OnOffStatus,
                     PanelType panelType);
    // Shows the network's interstitial if it can be shown; true when it was.
    bool showNetworkInterstitial();
    void showCrossPromotion();  // activates the cross-promotion interstitial panel
    float crossPromotionShareOnFail() const;
    float drawPercent();  // uniform in [0, 100], both ends possible
    engine::Sequence guard();

    std::mt19937 random_{std::random_device{}()};  // the failed-level split's draws
};

}  // namespace services

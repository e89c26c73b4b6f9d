// Banners and the full-screen formats on the local network: loads, notifications and their
// exact log lines, reloads, rewards, the app-open ad's expiry and the time scale around it.
#include "ads_fixture.h"
#include "engine/core/engine.h"
#include "sdk/ads/app_open_ad.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_interstitial_ad.h"

namespace ads_test {
namespace {

class AdsFormatsTest : public AdsTest {
protected:
    // Returns once the service reports initialisation, which does not mean that the loads have
    // answered, so tests still wait for their own log lines. The base record holds production
    // units, so a fillPercent of 0 makes their loads fail.
    void startWith(std::initializer_list<const char*> flags, int fillPercent = 100) {
        services::AdsSetup setup = zeroLatency();
        setup.network.fillPercent = fillPercent;
        install(setup);
        start(withFlags(flags));
        ASSERT_TRUE(runUntil([] { return services::AdsDataManager::isAdsInit; }));
    }
    // An event list that calls the service's inspector, whose log line shows it was raised.
    engine::EventList inspectorList() {
        // The entry finds its target by object handle, component type and method name.
        // OpenAdInspector logs its line even when the inspector cannot open, which makes it a
        // marker that can be counted without touching any ad format.
        engine::EventList list;
        list.add({ads()->object().handle(), "AdsStarter", "OpenAdInspector", "", "Ads"});
        return list;
    }
};

TEST_F(AdsFormatsTest, BannersLoadHiddenAndARepeatedRequestReplacesTheView) {
    startWith({"SmallBannerAdsOnOff", "LargeBannerAdsOnOff", "AdaptiveBannerAdsOnOff"});
    ASSERT_TRUE(waitFor("Small Banner ad loaded."));
    ASSERT_TRUE(waitFor("Large Banner ad loaded."));
    ASSERT_TRUE(waitFor("Adaptive Banner ad loaded."));
    eng().runFrames(1);  // the flag is set on the main thread
    EXPECT_TRUE(data()->SmallBannerLoaded);
    EXPECT_FALSE(ads()->smallBanner->isVisible());
    EXPECT_FALSE(logs().contains("paid event"));  // nothing shown, nothing paid

    ads()->largeBanner->Show();
    ads()->adaptiveBanner->Show();
    eng().runFrames(2);
    // lines() compares whole texts, so this rules out a line that ends right after a value of 0.
    // The loop below compares the beginning alone, because the amount itself is not fixed by the
    // test.
    EXPECT_EQ(lines("Banner ad received a paid event. (currency: USD, value: 0"), 0);
    int paid = 0;
    for (const auto& line : logs().lines())
        if (line.text.starts_with("Banner ad received a paid event. (currency: USD, value: "))
            ++paid;
    EXPECT_EQ(paid, 2);  // large and adaptive share the description

    // Keeps hold of the first view so that it can still be questioned after the request. No frame
    // runs in between, so the old view has to be destroyed and the new one stored within the call
    // itself.
    const auto first = ads()->smallBanner;
    ads()->RequestSmallBannerAd();
    EXPECT_TRUE(first->destroyed());
    EXPECT_NE(ads()->smallBanner, first);
    EXPECT_EQ(ads()->adaptiveBanner->size().width, 1280);  // the screen's full width
}

TEST_F(AdsFormatsTest, ANoFillIsALoadFailureWithTheNetworksMessage) {
    // FailAdsOnOff is what asks for the interstitial here. RewardedAdsOnOff serves both rewarded
    // formats: with usingNemboRewarded it requests the plain one, with
    // RewardedInterstitialAdsOnOff the other.
    startWith({"SmallBannerAdsOnOff", "FailAdsOnOff", "RewardedAdsOnOff", "usingNemboRewarded",
               "RewardedInterstitialAdsOnOff", "AppOpenAdsOnOff"},
              /*fillPercent=*/0);
    // Without latency, three frames are enough for all five failures to reach the log, one line
    // each.
    eng().runFrames(3);
    EXPECT_EQ(lines("Small Banner ad failed to load with error: No fill."), 1);
    EXPECT_EQ(lines("Interstitial ad failed to load with error: No fill."), 1);
    EXPECT_EQ(lines("Reward ad failed to load."), 1);
    EXPECT_EQ(lines("Rewarded Interstitial ad load failed with error: No fill."), 1);
    EXPECT_EQ(lines("App Open ad failed to load with error: No fill."), 1);
    EXPECT_FALSE(data()->SmallBannerLoaded);
    EXPECT_TRUE(ads()->smallBanner);  // still counts as existing for the layouts
    // Unlike the banner view, which stays in place after a failed load, these two fields are empty
    // afterwards.
    EXPECT_FALSE(ads()->rewardedInterstitialAd);
    EXPECT_FALSE(ads()->appOpenAd);
    // With nothing loaded, a show logs one "not ready" line. It does so inside the call, as the
    // checks follow without a frame.
    ads()->ShowInterstitialAd();
    ads()->ShowRewardedInterstitialAd();
    EXPECT_EQ(lines("Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(lines("Rewarded Interstitial ad is not ready yet."), 1);
}

TEST_F(AdsFormatsTest, AClosedInterstitialIsReplacedByAFreshLoad) {
    startWith({"CompleteAdsOnOff"});
    ASSERT_TRUE(waitFor("Interstitial ad loaded."));
    // The service replaces its field when the ad closes, so this copy is needed to check the spent
    // ad later.
    const auto shown = ads()->interstitialAd;
    ads()->ShowInterstitialAd();
    eng().runFrames(2);
    EXPECT_EQ(lines("Interstitial ad opening."), 1);
    EXPECT_EQ(lines("Interstitial ad recorded an impression."), 1);
    EXPECT_EQ(lines("Interstitial ad received a paid event. (currency: USD, value: 0"), 0);
    EXPECT_TRUE(logs().contains("Interstitial ad received a paid event. (currency: USD, value: "));
    EXPECT_FALSE(shown->canShowAd());  // shown once

    ASSERT_TRUE(waitFor("Interstitial ad Closed"));
    // One request came from start-up and the second from the close, so closing is what starts the
    // next load.
    EXPECT_EQ(lines("Requesting Interstitial ad."), 2);
    EXPECT_TRUE(shown->destroyed());
    ASSERT_TRUE(waitFor("Interstitial ad loaded."));
    EXPECT_TRUE(ads()->interstitialAd->canShowAd());
}

TEST_F(AdsFormatsTest, RewardComesOnlyFromWatchingAndTheRewardedAdIsNotReloaded) {
    startWith({"RewardedAdsOnOff", "usingNemboRewarded"});
    ASSERT_TRUE(waitFor("Reward ad loaded."));
    const auto rewarded = ads()->rewardedAd;
    // The list is handed over with this particular show, and its inspector line is the proof that
    // the reward reached the caller.
    ads()->ShowRewardedAd(inspectorList());
    ASSERT_TRUE(waitFor("Reward ad closed."));
    eng().runFrames(1);  // the reward list is raised on the main thread
    EXPECT_EQ(lines("Reward ad opening."), 1);
    EXPECT_EQ(lines("Reward ad recorded an impression."), 1);
    EXPECT_EQ(lines("User earned Reward ad reward: 10"), 1);
    EXPECT_EQ(lines("Open ad Inspector."), 1);  // the show's reward list was raised

    // A second show reuses the spent ad: it fails, grants nothing and loads nothing new.
    ads()->ShowRewardedAd(inspectorList());
    // The spent ad fails without a showing to sit through, so a few frames are enough and there is
    // no close line to wait for.
    eng().runFrames(3);
    EXPECT_EQ(lines("Reward ad failed to show with error: The ad has already been shown."), 1);
    EXPECT_EQ(lines("User earned Reward ad reward: 10"), 1);
    // The single request is the one from start-up: neither the close nor the failed second show
    // asked for another ad, which is why the field still holds the same one.
    EXPECT_EQ(lines("Requesting Rewarded ad."), 1);
    EXPECT_EQ(ads()->rewardedAd, rewarded);
}

TEST_F(AdsFormatsTest, AViewerWhoLeavesEarlyEarnsNoReward) {
    startWith({"RewardedAdsOnOff", "usingNemboRewarded"});
    ASSERT_TRUE(waitFor("Reward ad loaded."));
    ads()->ShowRewardedAd(inspectorList());
    // Gets the showing under way before it is cut short.
    eng().runFrames(2);
    ads()->rewardedAd->finish(/*watchedToEnd=*/false);  // the close control, mid-video
    // The close line comes for an early exit too, so waiting for it shows that the ad really ended
    // and that the missing reward is not just a showing still in progress.
    ASSERT_TRUE(waitFor("Reward ad closed."));
    EXPECT_FALSE(logs().contains("User earned"));
    EXPECT_EQ(lines("Open ad Inspector."), 0);
}

TEST_F(AdsFormatsTest, RewardedInterstitialIsClearedAfterItsShowing) {
    // The second flag requests nothing by itself; start-up loads this format when RewardedAdsOnOff
    // is set as well.
    startWith({"RewardedAdsOnOff", "RewardedInterstitialAdsOnOff"});
    ASSERT_TRUE(waitFor("Rewarded Interstitial ad loaded."));
    eng().runFrames(1);
    ASSERT_TRUE(ads()->rewardedInterstitialAd);
    ads()->ShowRewardedInterstitialAd();
    ASSERT_TRUE(waitFor("Rewarded Interstitial ad dismissed."));
    eng().runFrames(1);
    EXPECT_EQ(lines("Rewarded Interstitial ad presented."), 1);
    EXPECT_EQ(lines("Rewarded Interstitial ad recorded an impression."), 1);
    EXPECT_EQ(lines("Rewarded Interstitial ad Rewarded : 10"), 1);
    EXPECT_FALSE(ads()->rewardedInterstitialAd);
    // Still the one request from start-up: dismissal empties the field and loads no successor,
    // unlike the plain interstitial and the app-open ad.
    EXPECT_EQ(lines("Requesting Rewarded Interstitial ad."), 1);
}

TEST_F(AdsFormatsTest, AppOpenAdRestoresTheTimeScaleItFoundAndLoadsTheNext) {
    startWith({"AppOpenAdsOnOff"});
    ASSERT_TRUE(waitFor("App Open ad loaded. Please background the app and return."));
    // The value is neither 0 nor 1, so finding exactly it again after the ad proves that the old
    // scale was saved and restored, not reset to normal speed.
    eng().time().timeScale = 0.0000001;  // the pause menu is up
    ads()->ShowAppOpenAd();
    // No frame has run since the show, so the flag and the stopped time scale are set by the call
    // itself. While the ad is up it also counts as unavailable.
    EXPECT_TRUE(ads()->isShowingAppOpenAd);
    EXPECT_EQ(eng().time().timeScale, 0.0);
    EXPECT_FALSE(ads()->IsAppOpenAdAvailable());
    ASSERT_TRUE(waitFor("App Open ad dismissed."));
    eng().runFrames(1);
    EXPECT_FALSE(ads()->isShowingAppOpenAd);
    EXPECT_EQ(eng().time().timeScale, 0.0000001);
    EXPECT_EQ(lines("App Open ad opened."), 1);
    EXPECT_EQ(lines("App Open ad recorded an impression."), 1);
    EXPECT_TRUE(logs().contains("App Open ad received a paid event. (currency: USD, value: "));
    // Two equal lines are needed, one from the start-up load and one from the load that follows
    // dismissal; waiting for a single line would succeed at once.
    ASSERT_TRUE(runUntil([this] {
        return lines("App Open ad loaded. Please background the app and return.") == 2;
    }));
}

TEST_F(AdsFormatsTest, AnAppOpenAdOlderThanFourHoursIsNeitherShownNorReplaced) {
    startWith({"AppOpenAdsOnOff"});
    ASSERT_TRUE(waitFor("App Open ad loaded. Please background the app and return."));
    // The service reads the clock that the fixture injected, and frames do not move it. At 3:59:59
    // after the load the ad is still available, and one second later, at exactly four hours, it is
    // not, so the limit itself already counts as expired.
    localNow_ += std::chrono::hours(4) - std::chrono::seconds(1);
    EXPECT_TRUE(ads()->IsAppOpenAdAvailable());
    localNow_ += std::chrono::seconds(1);
    EXPECT_FALSE(ads()->IsAppOpenAdAvailable());
    // Losing and regaining focus plays the return to the app that would otherwise show the ad.
    eng().app().notifyFocus(false);
    eng().app().notifyFocus(true);
    // Ten simulated seconds leave ample time for a replacement to load without latency, so the
    // single loaded line below means that none was requested.
    eng().runFor(10.0);
    EXPECT_EQ(lines("App State is Foreground"), 1);
    EXPECT_FALSE(logs().contains("App Open ad opened."));
    EXPECT_EQ(eng().time().timeScale, 1.0);
    EXPECT_EQ(lines("App Open ad loaded. Please background the app and return."), 1);
    EXPECT_TRUE(ads()->appOpenAd);  // kept, unavailable
}

TEST_F(AdsFormatsTest, AServiceThatIsGoneHearsNothingMore) {
    // startWith() is not used because it removes the latency. One second keeps the interstitial's
    // load pending while the service is destroyed.
    services::AdsSetup setup;
    setup.network.minLatency = setup.network.maxLatency = 1.0;
    install(setup);
    start(withFlags({"FailAdsOnOff"}));
    ASSERT_TRUE(waitFor("Requesting Interstitial ad."));
    ads()->object().world().destroy(ads()->object());
    // The static instance must be null after this frame, which confirms that the service is gone
    // before the load can answer.
    eng().runFrames(1);
    ASSERT_EQ(ads(), nullptr);
    // Five seconds outlast the one second of latency, so the answer falls due within this run.
    eng().runFor(5.0);  // the pending load answers into nothing
    EXPECT_EQ(lines("Interstitial ad loaded."), 0);
}

}  // namespace
}  // namespace ads_test

// The ad service's start-up: consent first, test or production units, the formats the record
// switches on, initialisation with and without a status, sizing, application state, inspector.
#include <thread>

#include "ads_fixture.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads/app_open_ad.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_interstitial_ad.h"

namespace ads_test {
namespace {

// FailAdsOnOff brings in the interstitial. usingNemboRewarded is no format of its own: the plain
// rewarded ad needs it beside RewardedAdsOnOff. The object is shared between tests, so a test that
// changes a value works on a copy.
const nlohmann::json kEveryFormat =
    withFlags({"SmallBannerAdsOnOff", "MediumBannerAdsOnOff", "LargeBannerAdsOnOff",
               "AdaptiveBannerAdsOnOff", "FailAdsOnOff", "AppOpenAdsOnOff", "RewardedAdsOnOff",
               "usingNemboRewarded", "RewardedInterstitialAdsOnOff"});

TEST_F(AdsTest, InitialisesOnceConsentIsOnRecordAndNotBefore) {
    install();
    start(kEveryFormat, "com.curbside.game", /*consent=*/false);
    // The wait for consent has no time limit that would let start-up go ahead: twenty simulated
    // seconds pass and the network is still untouched.
    eng().runFor(20.0);
    EXPECT_FALSE(network().initialized());
    EXPECT_EQ(lines("Initialization complete."), 0);
    EXPECT_FALSE(logs().contains("Requesting"));

    // Nothing is reloaded here; the waiting service notices the changed setting by itself in the
    // frames that follow.
    eng().settings().setInt("Privacy", 1);  // the player agrees at the gate
    ASSERT_TRUE(runUntil([] { return services::AdsDataManager::isAdsInit; }));
    // A successful start logs this line twice, while a start that gets no status logs it once, as
    // the next test checks.
    EXPECT_EQ(lines("Initialization complete."), 2);
    EXPECT_EQ(lines("Adapter LocalAdNetwork is Ready"), 1);
    EXPECT_EQ(lines("Requesting Small Banner ad."), 1);
}

TEST_F(AdsTest, InitialisationWithoutAStatusRequestsNothing) {
    services::AdsSetup setup = zeroLatency();
    setup.network.failInitialization = true;
    install(setup);
    // Every format is switched on so that a request of whatever kind would show up in the log.
    start(kEveryFormat);
    eng().runFor(5.0);
    EXPECT_EQ(lines("Initialization complete."), 1);
    // Counted by level and a fragment of the text, so the rest of the message may change without
    // breaking the test.
    int errors = 0;
    for (const auto& line : logs().lines())
        if (line.level == engine::LogLevel::Error &&
            line.text.find("initialise") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(services::AdsDataManager::isAdsInit);
    EXPECT_FALSE(logs().contains("Requesting"));
}

TEST_F(AdsTest, CallbacksComeOnTheNetworksThreadAndEffectsOnTheMainThread) {
    install();
    start(withFlags({"FailAdsOnOff"}));
    const auto main = std::this_thread::get_id();
    // A default-constructed id stands for no thread, which lets the wait below use it as "has not
    // run yet".
    std::thread::id initThread, effectThread;
    // This is the test's own call, beside the one the service makes, so that the callback can
    // record where it runs. The inner call then hands a second step over to the main thread.
    network().initialize([&](const sdk::ads::InitializationStatus*) {
        initThread = std::this_thread::get_id();
        network().runOnMainThread([&] { effectThread = std::this_thread::get_id(); });
    });
    // Waiting for effectThread covers both ids, because initThread is written before the
    // main-thread step is queued.
    ASSERT_TRUE(runUntil([&] { return effectThread != std::thread::id{}; }));
    EXPECT_NE(initThread, main);
    EXPECT_EQ(effectThread, main);
}

// Which formats start-up requests for a set of flags.
struct FlagCase {
    std::vector<const char*> flags;
    std::vector<const char*> requested;  // "Requesting ..." lines expected
    std::vector<const char*> notRequested;
};

TEST_F(AdsTest, RequestsTheFormatsTheRecordSwitchesOn) {
    // The rows pin down combinations that are easy to get wrong. PauseAdsOnOff requests the
    // interstitial but ExitAdsOnOff alone does not, and each rewarded format needs
    // RewardedAdsOnOff plus its own second flag.
    const std::vector<FlagCase> cases = {
        {{"ExitAdsOnOff"}, {}, {"Requesting Interstitial ad."}},
        {{"PauseAdsOnOff"}, {"Requesting Interstitial ad."}, {}},
        {{"RewardedInterstitialAdsOnOff"}, {}, {"Requesting Rewarded Interstitial ad."}},
        {{"RewardedAdsOnOff", "RewardedInterstitialAdsOnOff"},
         {"Requesting Rewarded Interstitial ad."},
         {"Requesting Rewarded ad."}},
        {{"usingNemboRewarded"}, {}, {"Requesting Rewarded ad."}},
        {{"RewardedAdsOnOff", "usingNemboRewarded"}, {"Requesting Rewarded ad."}, {}},
        {{"LargeBannerAdsOnOff"}, {"Requesting Large Banner ad."}, {"Requesting Small Banner ad."}},
    };
    for (const FlagCase& c : cases) {
        restartEngine();
        // The static outlives the engine and the fixture resets it once per test, not once per
        // row. Left true by the previous row, it would end the wait below before this row's
        // start-up had happened.
        services::AdsDataManager::isAdsInit = false;
        install();
        nlohmann::json data = baseRecord();
        // withFlags() takes an initializer list, which cannot be made from the row's vector, so
        // the flags are set one by one.
        for (const char* f : c.flags)
            data[f] = true;
        start(data);
        ASSERT_TRUE(runUntil([] { return services::AdsDataManager::isAdsInit; }));
        eng().runFrames(2);
        // The first flag labels a failure, so every row needs at least one; front() on an empty
        // vector is undefined.
        const std::string what = c.flags.front();
        for (const char* line : c.requested)
            EXPECT_EQ(lines(line), 1) << what << ": " << line;
        for (const char* line : c.notRequested)
            EXPECT_EQ(lines(line), 0) << what << ": " << line;
    }
}

TEST_F(AdsTest, TestModeUsesSampleUnitsTheTestDeviceAndTheKeyword) {
    // The application identifier passed to start() is what differs between the two rounds, so it
    // alone decides between sample and production units.
    for (const bool test : {true, false}) {
        restartEngine();
        services::AdsDataManager::isAdsInit = false;
        install();
        nlohmann::json data = kEveryFormat;
        // Tries to replace the sample app-open unit through the record. The test round below still
        // expects the built-in sample unit, so this value must have no effect.
        data["appOpenAdTestId"] = "ca-app-pub-9999/changed-remotely";
        start(data, test ? kTestIdentifier : "com.curbside.game");
        ASSERT_TRUE(runUntil([this] { return ads()->rewardedInterstitialAd && ads()->appOpenAd; }));
        services::AdsStarter& s = *ads();
        // Both test-mode flags follow the identifier, not just the one for this ad network.
        EXPECT_EQ(services::RemoteSetup::Instance->nemboTestMode, test);
        EXPECT_EQ(services::RemoteSetup::Instance->quilloTestMode, test);
        const auto& devices = network().requestConfiguration().testDeviceIds;
        EXPECT_EQ(devices,
                  test ? std::vector<std::string>{"SIMULATOR"} : std::vector<std::string>{});
        EXPECT_EQ(s.CreateAdRequest().keywords.size(), test ? 1u : 0u);
        if (test) {
            EXPECT_EQ(s.smallBanner->unitId(), "ca-app-pub-3940256099942544/6300978111");
            // The adaptive banner shares its sample unit with the small banner, so equal ids are
            // expected here.
            EXPECT_EQ(s.adaptiveBanner->unitId(), "ca-app-pub-3940256099942544/6300978111");
            EXPECT_EQ(s.interstitialAd->unitId(), "ca-app-pub-3940256099942544/1033173712");
            EXPECT_EQ(s.rewardedAd->unitId(), "ca-app-pub-3940256099942544/5224354917");
            EXPECT_EQ(s.rewardedInterstitialAd->unitId(), "ca-app-pub-3940256099942544/5354046379");
            EXPECT_EQ(s.appOpenAd->unitId(), "ca-app-pub-3940256099942544/3419835294");
            EXPECT_TRUE(s.interstitialAd->isTestAd());
        } else {
            // Production units as the record holds them, spaces removed.
            EXPECT_EQ(s.smallBanner->unitId(), "ca-app-pub-1111/01");
            // The fixture puts spaces around this id, but before the number in the small banner's
            // and inside the number in the rewarded unit's, so trimming the ends would not be
            // enough.
            EXPECT_EQ(s.interstitialAd->unitId(), "ca-app-pub-1111/05");
            EXPECT_EQ(s.rewardedAd->unitId(), "ca-app-pub-1111/07");
            EXPECT_EQ(s.appOpenAd->unitId(), "ca-app-pub-1111/06");
            EXPECT_FALSE(s.interstitialAd->isTestAd());
        }
    }
}

TEST_F(AdsTest, LoadingTheFirstSceneAgainLeavesOneRecordAndOneService) {
    install();
    start(baseRecord());
    // Remembers the first pair, since the point is not just that one of each remains but that
    // these two do.
    services::AdsDataManager* record = data();
    services::AdsStarter* service = ads();
    record->FailAdsOnOff = true;  // as a remote text would have written
    // The same scene brings a second record and a second service, and both have to give way to
    // those already alive.
    start(baseRecord());
    eng().runFrames(2);
    std::vector<services::AdsDataManager*> records;
    world().forEachObject([&](engine::SceneObject& o) {
        if (auto* r = o.getComponent<services::AdsDataManager>()) records.push_back(r);
    });
    // Comparing with a one-element list checks the number and the identity of the survivors
    // together.
    EXPECT_EQ(records, std::vector<services::AdsDataManager*>{record});
    EXPECT_EQ(data(), record);
    EXPECT_EQ(ads(), service);
    // The reloaded scene data does not set this flag, so finding it true shows that the surviving
    // record was not refilled from the scene.
    EXPECT_TRUE(data()->FailAdsOnOff);
}

TEST_F(AdsTest, SizesTheBannerBackgroundsFromTheDisplayDensity) {
    services::AdsSetup setup = zeroLatency();
    // The density is the mean of the two axes: (470 + 490) / 2 = 480.
    setup.device = sdk::android::DisplayMetrics{470.0f, 490.0f, 1280, 720};  // 480 dpi
    install(setup);
    eng().input().setScreenSize({1280.0f, 720.0f});  // the canvas of 640 x 360 scales by 2
    start(baseRecord());
    eng().runFrames(2);
    const services::AdsStarter& s = *ads();
    EXPECT_FLOAT_EQ(s.dpi, 480.0f);
    // At 480 / 160 = 3 pixels per dp, a banner of 320 x 50 dp covers 960 x 150 pixels, and the
    // canvas scale of 2 turns that into 480 x 75 units.
    EXPECT_EQ(s.smallBannerSize, engine::Vec2(480.0f, 75.0f));
    EXPECT_EQ(s.mediumBannerSize, engine::Vec2(480.0f, 150.0f));
    EXPECT_EQ(s.largeBannerSize, engine::Vec2(450.0f, 375.0f));
    EXPECT_EQ(s.adaptiveBannerSize, engine::Vec2(1280.0f, 90.0f));
    auto size = [](engine::SceneObject* o) {
        return o->getComponent<engine::RectTransform>()->sizeDelta;
    };
    // Each background is its banner plus a margin from the record. Small and adaptive add 10 x 4,
    // so 480 x 75 becomes 490 x 79; medium and large add 20 x 8, so 450 x 375 becomes 470 x 383.
    EXPECT_EQ(size(s.BG_For_Small_Banner), engine::Vec2(490.0f, 79.0f));
    EXPECT_EQ(size(s.BG_For_Medium_Banner), engine::Vec2(500.0f, 158.0f));
    EXPECT_EQ(size(s.BG_For_Large_Banner), engine::Vec2(470.0f, 383.0f));
    EXPECT_EQ(size(s.BG_For_Adaptive_Banner), engine::Vec2(1290.0f, 94.0f));
    EXPECT_FALSE(s.BG_For_Small_Banner->activeSelf());
    EXPECT_FALSE(s.InterAd->activeSelf());
}

TEST_F(AdsTest, OnTheDesktopTheBackgroundsKeepTheirSceneSizes) {
    install();
    start(baseRecord());
    eng().runFrames(2);
    // No device metrics were set, so the density stays 0 and the sizes are left alone: 7 x 7 for
    // the banner and 1 x 1 for its background are the scene's own values.
    EXPECT_EQ(ads()->dpi, 0.0f);
    EXPECT_EQ(ads()->smallBannerSize, engine::Vec2(7.0f, 7.0f));
    EXPECT_EQ(ads()->BG_For_Small_Banner->getComponent<engine::RectTransform>()->sizeDelta,
              engine::Vec2(1.0f, 1.0f));
}

TEST_F(AdsTest, ForegroundTriesTheAppOpenAdAndBackgroundOnlyLogs) {
    install();
    start(withFlags({"AppOpenAdsOnOff"}));
    // The ad has to be loaded before focus changes, or the return to the foreground would have
    // nothing to show.
    ASSERT_TRUE(waitFor("App Open ad loaded. Please background the app and return."));
    eng().app().notifyFocus(false);  // the window lost focus
    eng().runFrames(3);
    EXPECT_EQ(lines("App State is Background"), 1);
    EXPECT_FALSE(ads()->isShowingAppOpenAd);

    // This time the service itself shows the ad; the test makes no show call.
    eng().app().notifyFocus(true);
    eng().runFrames(3);
    EXPECT_EQ(lines("App State is Foreground"), 1);
    EXPECT_TRUE(ads()->isShowingAppOpenAd);
    EXPECT_EQ(lines("App Open ad opened."), 1);
}

TEST_F(AdsTest, AdInspectorOpensOnceInitialised) {
    install();
    // Withholding consent keeps the network uninitialised, which is the state the first attempt
    // needs.
    start(baseRecord(), "com.curbside.game", /*consent=*/false);
    ads()->OpenAdInspector();
    eng().runFrames(2);
    // The attempt is logged even though opening fails, so this line shows that the method was
    // called and not that the inspector opened.
    EXPECT_EQ(lines("Open ad Inspector."), 1);
    EXPECT_EQ(lines("ad Inspector failed to open with error: Ad inspector cannot open before "
                    "initialization."),
              1);
    eng().settings().setInt("Privacy", 1);
    ASSERT_TRUE(runUntil([] { return services::AdsDataManager::isAdsInit; }));
    // The same call succeeds after initialisation, so the earlier failure leaves nothing behind
    // that blocks a retry.
    ads()->OpenAdInspector();
    eng().runFrames(2);
    EXPECT_EQ(lines("Ad Inspector opened successfully."), 1);
}

}  // namespace
}  // namespace ads_test

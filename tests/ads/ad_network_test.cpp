// The local ad network on its own: latency on its clock, fill of test and production units,
// and the remote text reaching the real ad settings record.
#include "ads_fixture.h"
#include "engine/core/json_overwrite.h"
#include "sdk/ads/interstitial_ad.h"

namespace ads_test {
namespace {

TEST_F(AdsTest, LoadsAnswerAfterTheirLatencyAndTestUnitsAlwaysFill) {
    services::AdsSetup setup;  // the real 0.3 to 2 s
    setup.network.fillPercent = 0;
    install(setup);
    auto test =
        sdk::ads::InterstitialAd::Create(network(), "ca-app-pub-3940256099942544/1033173712");
    auto production = sdk::ads::InterstitialAd::Create(network(), "ca-app-pub-1111/05");
    double loadedAt = -1.0;
    std::string failure;
    test->OnAdLoaded = [&] { loadedAt = network().now(); };
    production->OnAdFailedToLoad = [&](const sdk::ads::AdError& e) { failure = e.message; };
    test->LoadAd({});
    production->LoadAd({});
    eng().runFrames(17);  // 0.28 s of the simulated clock: too early for any answer
    EXPECT_LT(loadedAt, 0.0);
    ASSERT_TRUE(eng().runUntil([&] { return loadedAt >= 0.0 && !failure.empty(); }, 2.1));
    EXPECT_GE(loadedAt, 0.3);
    EXPECT_EQ(failure, "No fill.");
}

TEST_F(AdsTest, TheRemoteTextOverwritesTheRecordFieldByField) {
    install();
    start(baseRecord());
    auto* target =
        eng().system<services::RemoteTargets>()->instance(services::RemoteData::AdsDataManager);
    ASSERT_EQ(target, data());
    const auto result = engine::overwriteFromJson(target->type(), target,
                                                  R"({"FailAdsOnOff": true, "FailAds": [2, 0],
            "safetyMarginForSmallBanners": {"x": 3, "y": 5}, "isAdsInit": true})",
                                                  eng().registry(), eng().assets(), eng().log());
    ASSERT_TRUE(result.applied);
    EXPECT_TRUE(data()->FailAdsOnOff);
    EXPECT_FALSE(data()->PauseAdsOnOff);
    EXPECT_EQ(data()->FailAds,
              (std::vector<services::AdsPriority>{services::AdsPriority::CrossPromo,
                                                  services::AdsPriority::Nembo}));
    EXPECT_EQ(data()->safetyMarginForSmallBanners, engine::Vec2(3.0f, 5.0f));
    EXPECT_EQ(data()->interstitialID, " ca-app-pub-1111/05 ");
    EXPECT_FALSE(services::AdsDataManager::isAdsInit);  // statics take no part
}

}  // namespace
}  // namespace ads_test

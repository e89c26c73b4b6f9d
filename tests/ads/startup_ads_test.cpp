// The ad service in the real start-up scene: consent first, then initialisation and the
// formats, and the menu reached even with no network.
#include "engine/core/engine.h"
#include "engine/ui/ui_widgets.h"
#include "game/state/settings_keys.h"
#include "sdk/ads/ad_network.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"
#include "support/game_fixture.h"

namespace {

// The tests load the real first scene and let simulated seconds pass, then judge the ad service by
// its log lines and by the scene that is active at the end.
class StartupAdsTest : public testing_support::GameTest {
protected:
    // The flag is static, so one test's initialised service would otherwise be seen by the next.
    StartupAdsTest() { services::AdsDataManager::isAdsInit = false; }
    // Counts whole lines only; a longer line that merely contains the text does not count, unlike
    // with logs().contains().
    int lines(std::string_view text) {
        int n = 0;
        for (const auto& line : logs().lines())
            if (line.text == text) ++n;
        return n;
    }
};

TEST_F(StartupAdsTest, WithConsentStoredTheAdsStartAndTheMenuIsReachedOffline) {
    eng().app().setIdentifier("com.DefaultCompany.HelloWorld");  // test units always fill
    // Consent is stored before the scene loads, so start-up finds it and does not stop to ask.
    eng().settings().setInt(game::keys::kPrivacy, 1);
    ASSERT_TRUE(eng().scenes().loadNow(0));
    eng().runFor(12.0);
    EXPECT_EQ(eng().scenes().activeName(), "Menu");
    EXPECT_TRUE(logs().contains("remote text: fetching"));
    EXPECT_EQ(lines("Initialization complete."), 2);
    EXPECT_TRUE(services::AdsDataManager::isAdsInit);
    ASSERT_NE(services::AdsStarter::Instance, nullptr);  // survived into the menu
    EXPECT_EQ(lines("Interstitial ad loaded."), 1);
    // One request and one load over the whole run show that entering the menu does not ask for a
    // second interstitial.
    EXPECT_EQ(lines("Requesting Interstitial ad."), 1);
}

TEST_F(StartupAdsTest, AFirstLaunchRequestsNoAdUntilThePlayerAgrees) {
    ASSERT_TRUE(eng().scenes().loadNow(0));
    eng().runFor(12.0);
    EXPECT_EQ(eng().scenes().activeName(), "Startup");
    EXPECT_FALSE(eng().system<sdk::ads::AdNetwork>()->initialized());
    // The bare word matches a request for any of the formats.
    EXPECT_FALSE(logs().contains("Requesting"));
    EXPECT_EQ(lines("Initialization complete."), 0);

    // find() is used here, so the button has to be active, as it would be for a player. The click
    // alone must start the services, without a restart.
    eng().world().find("AgreeBtn")->getComponent<engine::Button>()->click();
    eng().runFor(3.0);
    EXPECT_EQ(lines("Initialization complete."), 2);
    EXPECT_TRUE(logs().contains("Requesting Small Banner ad."));
}

}  // namespace

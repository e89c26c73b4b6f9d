// The local ad network drawn in a window: a test banner at the top, a test interstitial over
// the whole game that takes the clicks, and its close control. CURBSIDE_AD_CAPTURES=DIR keeps
// the frames as PNG files for a look.
#include <cstdlib>

#include "engine/render/screen_capture.h"
#include "engine/ui/ui_widgets.h"
#include "game_window_fixture.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"

namespace engine {
namespace {

using testing_support::GameInWindowTest;

class AdScreenTest : public GameInWindowTest {
protected:
};

TEST_F(AdScreenTest, ATestBannerAndATestInterstitialShowOverTheGame) {
    services::AdsDataManager::isAdsInit = false;
    eng().app().setIdentifier("com.DefaultCompany.HelloWorld");
    eng().settings().setInt(game::keys::kPrivacy, 1);
    ASSERT_TRUE(eng().scenes().loadNow(0));
    auto ready = [] {
        const auto* ads = services::AdsStarter::Instance;
        return ads && ads->smallBanner && ads->smallBanner->isLoaded() && ads->interstitialAd &&
               ads->interstitialAd->isLoaded();
    };
    ASSERT_TRUE(stepUntil(ready, 300));
    services::AdsStarter& ads = *services::AdsStarter::Instance;

    ads.smallBanner->Show();
    step(2);
    const Texture banner = capture();
    keepAdCapture(banner, "banner.png");
    // 320 x 50 at the top centre of the 640 x 360 window, in the banner's yellow.
    const Vec3 inBanner = meanColour(banner, Rect{{170.0f, 315.0f}, {300.0f, 40.0f}});
    EXPECT_GT(inBanner.r, 0.8f);
    EXPECT_GT(inBanner.g, 0.6f);
    EXPECT_LT(inBanner.b, 0.4f);
    const auto* bannerText = named("BannerAdText").getComponent<Text>();
    EXPECT_EQ(bannerText->text.rfind("Test Ad", 0), 0u) << bannerText->text;

    ads.ShowInterstitialAd();
    step(3);
    const Texture full = capture();
    keepAdCapture(full, "interstitial.png");
    const Vec3 middle = meanColour(full, Rect{{20.0f, 20.0f}, {200.0f, 100.0f}});
    EXPECT_LT(glm::length(middle - Vec3(0.08f, 0.1f, 0.16f)), 0.1f) << "the game shows through";
    EXPECT_EQ(named("FullScreenAdText").getComponent<Text>()->text.rfind("Test Ad\n", 0), 0u);
    EXPECT_TRUE(logs().contains("Interstitial ad opening."));

    step(60);  // an interstitial stays until it is closed
    EXPECT_FALSE(logs().contains("Interstitial ad Closed"));
    clickOn("FullScreenAdClose");
    ASSERT_TRUE(stepUntil([&] { return logs().contains("Interstitial ad Closed"); }, 30));
    step(2);
    EXPECT_FALSE(named("FullScreenAd").activeInHierarchy());
}

}  // namespace
}  // namespace engine

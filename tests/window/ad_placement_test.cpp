// The screens' ads in a window, as a player meets them in level 1 (test mode, so the local
// network always fills): the pause screen's interstitial, its banners at their layout
// positions over the game once the ad is closed, no second full-screen ad within two seconds,
// and one again after. CURBSIDE_AD_CAPTURES=DIR keeps the frames as PNG files for a look.
#include <cstdlib>

#include "engine/render/screen_capture.h"
#include "engine/ui/ui_widgets.h"
#include "game_window_fixture.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "services/ads/AdsController.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"

namespace engine {
namespace {

using testing_support::GameInWindowTest;

class AdPlacementWindowTest : public GameInWindowTest {
protected:
    bool fullScreenAdUp() { return named("FullScreenAd").activeInHierarchy(); }
    // The player closes the full-screen ad in front of the game.
    bool closeTheAd() {
        if (!fullScreenAdUp()) return false;
        clickOn("FullScreenAdClose");
        return stepUntil([&] { return !fullScreenAdUp(); }, 30);
    }
    static bool guard() { return services::AdsController::Instance->interstitial_Safety_Check; }
    static bool interstitialReady() {
        const auto* ads = services::AdsStarter::Instance;
        return ads && ads->interstitialAd && ads->interstitialAd->canShowAd();
    }
    // The mean colour where the network drew `view`, inset by a few pixels.
    Vec3 colourOf(const Texture& frame, const std::shared_ptr<sdk::ads::BannerView>& view) {
        const Rect r = view->screenRect({float(kWidth), float(kHeight)}, 1.0f);
        return meanColour(frame, Rect{r.min + Vec2(4.0f), r.size - Vec2(8.0f)});
    }
    static bool bannerYellow(Vec3 c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; }
};

TEST_F(AdPlacementWindowTest, ThePauseScreensAdThenItsBannersAndNoSecondAdWithinTwoSeconds) {
    services::AdsDataManager::isAdsInit = false;
    eng().app().setIdentifier("com.DefaultCompany.HelloWorld");
    eng().settings().setInt(game::keys::kPrivacy, 1);
    eng().settings().setInt(game::keys::kGameFirstTime, 1);  // no first-game intro hold
    ASSERT_TRUE(eng().scenes().loadNow(0));
    ASSERT_TRUE(stepUntil([] { return services::AdsDataManager::isAdsInit; }, 600));
    ASSERT_TRUE(stepUntil([&] { return eng().scenes().activeName() == "Menu"; }, 900));
    // The start-up app-open ad and the loading page's interstitial, each closed by the player.
    stepUntil([&] { return fullScreenAdUp(); }, 300);
    closeTheAd();
    step(kFadeInFrames);
    clickOn("PlayBtn");
    clickOn("CarSelectBtn");
    clickOn("Level1Btn");
    ASSERT_TRUE(stepUntil([&] { return fullScreenAdUp(); }, 10)) << "the loading page's ad";
    closeTheAd();
    ASSERT_TRUE(stepUntil([&] { return eng().scenes().activeName() == "Game"; }, 900));
    services::AdsDataManager& record = *services::AdsDataManager::Instance;
    // A cross-promotion is ready too, so a screen the guard lets through always has an ad.
    record.if_Any_Cross_Promo_Inter_Loaded = true;
    ASSERT_TRUE(stepUntil([] { return interstitialReady() && !guard(); }, 600));
    EXPECT_FALSE(record.SmallBannerShowing) << "the level starts without banners";

    clickOn("PauseButton");
    step(2);
    ASSERT_TRUE(fullScreenAdUp()) << "the pause screen's interstitial";
    const Texture ad = capture();
    keepAdCapture(ad, "pause_interstitial.png");
    ASSERT_TRUE(closeTheAd());
    step(2);
    services::AdsStarter& ads = *services::AdsStarter::Instance;
    const Texture banners = capture();
    keepAdCapture(banners, "pause_banners.png");
    // Small at the top, adaptive along the bottom, over the pause panel and the game.
    EXPECT_TRUE(record.SmallBannerShowing);
    EXPECT_TRUE(record.AdaptiveBannerShowing);
    const Rect small = ads.smallBanner->screenRect({float(kWidth), float(kHeight)}, 1.0f);
    EXPECT_EQ(small.min.y + small.size.y, float(kHeight));
    EXPECT_NEAR(small.center().x, kWidth / 2.0f, 1.0f);
    EXPECT_EQ(ads.adaptiveBanner->screenRect({float(kWidth), float(kHeight)}, 1.0f).min.y, 0.0f);
    EXPECT_TRUE(bannerYellow(colourOf(banners, ads.smallBanner)));
    EXPECT_TRUE(bannerYellow(colourOf(banners, ads.adaptiveBanner)));
    const Rect smallBackground = rectOf("BG_For_Small_Banner");
    EXPECT_NEAR(smallBackground.min.y + smallBackground.size.y, float(kHeight), 1.0f);

    // Straight back in and out of the pause screen: well inside two seconds of the first ad.
    clickOn("ResumeButton");
    step(2);
    EXPECT_FALSE(ads.smallBanner->isVisible()) << "the banners go with the pause screen";
    ASSERT_TRUE(guard());
    clickOn("PauseButton");
    step(2);
    EXPECT_FALSE(fullScreenAdUp());
    EXPECT_FALSE(named("InterAd").activeInHierarchy());
    const Texture second = capture();
    keepAdCapture(second, "pause_within_two_seconds.png");
    EXPECT_TRUE(bannerYellow(colourOf(second, ads.smallBanner)));

    // Two seconds on, the next opening has its ad again.
    ASSERT_TRUE(stepUntil([] { return !guard(); }, 130));
    clickOn("ResumeButton");
    step(2);
    clickOn("PauseButton");
    step(2);
    EXPECT_TRUE(fullScreenAdUp() || named("InterAd").activeInHierarchy());
}

}  // namespace
}  // namespace engine

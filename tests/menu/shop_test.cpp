// The shop: the "All cars" ladder of three rewarded videos, whose third unlocks every car, and
// the "No ads" card, which removes the ads once the player confirms.
#include "game/state/settings_keys.h"
#include "menu_fixture.h"
#include "sdk/ads/rewarded_ad.h"
#include "services/ads/AdsStarter.h"

namespace menu_test {
namespace {

namespace k = game::keys;

class ShopTest : public MenuTest {
protected:
    // Which ladder buttons are usable, as "100" for the first only.
    std::string usable() {
        std::string s;
        for (const char* b : {"AllCarsVideo1Btn", "AllCarsVideo2Btn", "AllCarsVideo3Btn"})
            s += buttonOf(b).interactable ? '1' : '0';
        return s;
    }
    // Waits, as a player would, for the next video to have loaded, presses a ladder button and
    // lets the test ad play to the end.
    void watch(const char* button, int watchedAfter) {
        ASSERT_TRUE(eng().runUntil(
            [] {
                const auto* ads = services::AdsStarter::Instance;
                return ads && ads->rewardedAd && ads->rewardedAd->canShowAd();
            },
            5.0));
        press(button);
        ASSERT_TRUE(eng().runUntil([&] { return key(k::kWatchedVideos) == watchedAfter; }, 30.0))
            << button;
    }
};

TEST_F(ShopTest, TheLadderOffersTheVideoItHasReached) {
    for (const auto& [stored, expected] : {std::pair{0, "100"}, std::pair{2, "001"}}) {
        SCOPED_TRACE(stored);
        relaunch();
        setKey(k::kWatchedVideos, stored);
        openMenu();
        press("ShopBtn");
        EXPECT_EQ(usable(), expected);
    }
}

TEST_F(ShopTest, TheThirdVideoOfTheLadderUnlocksEveryCar) {
    eng().app().setIdentifier("com.DefaultCompany.HelloWorld");  // test ads always fill
    setKey(k::kPrivacy, 1);
    launch();
    ASSERT_TRUE(eng().runUntil([this] { return logs().contains("App Open ad dismissed."); }, 20.0));
    ASSERT_EQ(scene(), "Menu");
    press("ShopBtn");
    watch("AllCarsVideo1Btn", 1);
    EXPECT_EQ(usable(), "010");
    watch("AllCarsVideo2Btn", 2);
    EXPECT_EQ(key(k::kSuv) + key(k::kPrado) + key(k::kRangeRover), 0);  // not yet
    watch("AllCarsVideo3Btn", 0);
    EXPECT_EQ(key(k::kSuv), 1);
    EXPECT_EQ(key(k::kPrado), 1);
    EXPECT_EQ(key(k::kRangeRover), 1);
    EXPECT_EQ(usable(), "100");  // the ladder starts over

    press("ShopBackBtn");
    press("PlayBtn");
    press("CarLeftBtn");
    EXPECT_FALSE(active("AdPan"));
    press("CarSelectBtn");
    EXPECT_EQ(key(k::kPlayer), 1);
}

TEST_F(ShopTest, NoAdsRemovesTheAdsOnlyOnceConfirmed) {
    openMenu();
    press("ShopBtn");
    press("RemoveAdsBtn");
    ASSERT_TRUE(active("NoAdsConfirm"));
    press("NoAdsNoBtn");
    EXPECT_FALSE(active("NoAdsConfirm"));
    EXPECT_EQ(key("Ads"), 0);

    press("RemoveAdsBtn");
    press("NoAdsYesBtn");
    EXPECT_FALSE(active("NoAdsConfirm"));
    EXPECT_EQ(key("Ads"), 1);
}

}  // namespace
}  // namespace menu_test

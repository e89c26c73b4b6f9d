// A locked car unlocked by its rewarded video: the test ad plays to the end, the car's flag is
// stored and the car can be chosen at once.
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

class CarUnlockTest : public MenuTest {};

TEST_F(CarUnlockTest, ThePradosRewardedVideoUnlocksItForGood) {
    eng().app().setIdentifier("com.DefaultCompany.HelloWorld");  // test ads always fill
    setKey(game::keys::kPrivacy, 1);
    launch();  // the start-up scene brings the ad service up
    // The start-up app-open ad comes with the menu; the player waits until it is gone.
    ASSERT_TRUE(eng().runUntil([this] { return logs().contains("App Open ad dismissed."); }, 20.0));
    ASSERT_EQ(scene(), "Menu");
    press("PlayBtn");
    press("CarLeftBtn");
    press("CarLeftBtn");
    ASSERT_TRUE(active("Prado"));
    ASSERT_TRUE(active("AdPan"));
    ASSERT_FALSE(active("CarSelectBtn"));

    press("WatchVideoBtn");
    ASSERT_TRUE(eng().runUntil([this] { return key(game::keys::kPrado) == 1; }, 30.0));
    EXPECT_FALSE(active("AdPan"));
    EXPECT_TRUE(active("CarSelectBtn"));
    press("CarSelectBtn");
    EXPECT_EQ(key(game::keys::kPlayer), 2);
    EXPECT_EQ(key(game::keys::kSuv), 0);  // only the car shown
}

}  // namespace
}  // namespace menu_test

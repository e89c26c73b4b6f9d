// The fade-in overlay: "show" for 3 seconds of game time once per scene load.
#include "engine/anim/animator.h"
#include "engine/ui/ui_widgets.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

// Checks that the overlay's "show" flag is cleared after three seconds of game time, that a time
// scale of zero holds it, and that switching the overlay off leaves it set.
class FadeInTest : public MenuTest {
protected:
    bool shown() { return component<engine::Animator>("Blacky").getBool("show"); }
};

TEST_F(FadeInTest, ShowsForThreeGameSecondsAndTheOverlayClears) {
    openMenu();
    EXPECT_TRUE(shown());
    EXPECT_GT(component<engine::Image>("Blacky").color.w, 0.9f);
    EXPECT_FALSE(component<engine::Image>("Blacky").raycastTarget);  // the menu stays usable
    ASSERT_TRUE(flow().waitGame(2.9));
    EXPECT_TRUE(shown());
    // The picture is already clear at 2.9 s while "show" is still set, so the flag marks the end
    // of the wait and not of the fade.
    EXPECT_FLOAT_EQ(component<engine::Image>("Blacky").color.w, 0.0f);
    ASSERT_TRUE(flow().waitGame(0.2));
    EXPECT_FALSE(shown());
}

TEST_F(FadeInTest, AFrozenTimeScaleHoldsTheOverlay) {
    openMenu();
    eng().time().timeScale = 0.0;
    flow().waitReal(10);
    EXPECT_TRUE(shown());
    eng().time().timeScale = 1.0;
    // The ten frozen seconds counted for nothing, so the wait needs its three seconds from here.
    flow().waitReal(3.1);
    EXPECT_FALSE(shown());
}

TEST_F(FadeInTest, SwitchingTheOverlayOffDuringTheWaitLeavesShowSet) {
    openMenu();
    object("FadeCanvas").setActive(false);
    flow().waitReal(4);
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace menu_test

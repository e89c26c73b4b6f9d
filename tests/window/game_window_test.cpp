// The real game in a window: privacy gate to main menu to chooser by synthesised clicks, and a
// level driven by synthesised key presses until a checkpoint is taken.
#include <cmath>
#include <set>

#include "engine/ui/ui_widgets.h"
#include "game/level/Player.h"
#include "game_window_fixture.h"

namespace engine {
namespace {

using testing_support::GameInWindowTest;

// Plays the game through its window with synthetic clicks and keys, then judges the result from
// scene names, object state and captured frames. This first test walks from the opening scene
// through the menu to the chooser; the other two start at the menu and drive level 1. Waits are
// bounded by frame counts, so a stuck screen fails instead of hanging. Each test ends by requiring
// that the renderer counted no GL errors.
TEST_F(GameInWindowTest, ThroughTheGateToTheMenuAndAClickOpensTheChooser) {
    ASSERT_TRUE(eng().scenes().loadNow(0));
    ASSERT_TRUE(stepUntil([&] { return named("AgreeBtn").activeInHierarchy(); }, 120));
    step(2);
    clickOn("AgreeBtn");
    ASSERT_TRUE(stepUntil([&] { return eng().scenes().activeName() == "Menu"; }, 900));
    // Without this wait the capture below would catch the menu still coming up out of black.
    step(kFadeInFrames);

    const Texture menu = capture();
    std::set<uint32_t> colours;
    // Samples every fifth pixel, at four bytes each, and packs red, green and blue into one
    // number. A frame of one flat colour would leave a single entry in the set.
    for (size_t i = 0; i < menu.rgba.size(); i += 4 * 5)
        colours.insert(menu.rgba[i] | menu.rgba[i + 1] << 8 | menu.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 50u) << "the menu frame looks blank";
    // Each start-page button differs clearly from the strip of page just outside it.
    for (const char* button : {"PlayBtn", "ShopBtn", "ModesBtn"}) {
        const Rect r = rectOf(button);
        // The middle 60 percent of the button, which keeps its edges out of the mean. The two
        // strips are 5 pixels high and start 3 pixels beyond the button.
        const Rect inside{r.min + r.size * 0.2f, r.size * 0.6f};
        const Rect below{{r.min.x, r.min.y - 8.0f}, {r.size.x, 5.0f}};
        const Rect above{{r.min.x, r.min.y + r.size.y + 3.0f}, {r.size.x, 5.0f}};
        const Vec3 in = meanColour(menu, inside);
        // Taking the smaller difference means the button must stand out from both strips, not just
        // one.
        const float contrast = std::min(glm::length(in - meanColour(menu, below)),
                                        glm::length(in - meanColour(menu, above)));
        EXPECT_GT(contrast, 0.15f) << button;
    }

    clickOn("PlayBtn");
    step(2);
    EXPECT_FALSE(named("StartCanvas").activeInHierarchy());
    EXPECT_TRUE(named("TruckCanvas").activeInHierarchy());
    const Texture chooser = capture();
    size_t changed = 0;
    // Compares the first channel of each pixel and ignores changes of 30 or less. Both captures
    // must have the same size, as one index serves both.
    for (size_t i = 0; i < menu.rgba.size(); i += 4)
        changed += std::abs(menu.rgba[i] - chooser.rgba[i]) > 30;
    // Dividing by 4 turns bytes into pixels, so more than a tenth of the picture must have
    // changed.
    EXPECT_GT(changed, menu.rgba.size() / 4 / 10);
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(GameInWindowTest, AChosenLevelIsDrivenWithKeysUntilACheckpointIsTaken) {
    ASSERT_TRUE(playLevelOneFromTheMenu()) << "still in " << eng().scenes().activeName();
    game::Player* player = nullptr;
    // The player can exist before its label is set, so this waits for both; the label is
    // dereferenced right after.
    ASSERT_TRUE(stepUntil(
        [&] { return (player = world().findComponent<game::Player>()) && player->Checkpoints; },
        300));
    step(30);
    Text& label = *player->Checkpoints;
    const std::string labelBefore = label.text;
    const Vec3 start = player->object().position();

    // Hold "up" and steer with left/right towards the nearest checkpoint, as a player would.
    pushKey(SDLK_UP, true);
    // Zero means that no steering key is held.
    SDL_Keycode steering = 0;
    bool taken = false;
    for (int frame = 0; frame < 1200 && !taken; ++frame) {
        // Gathered anew each frame, so no pointer to a checkpoint is kept across a step.
        std::vector<SceneObject*> checkpoints;
        world().findAllWithTag("Cubes", checkpoints);
        const SceneObject& car = player->object();
        SDL_Keycode want = 0;
        if (!checkpoints.empty()) {
            const SceneObject* nearest = *std::min_element(
                checkpoints.begin(), checkpoints.end(), [&](SceneObject* a, SceneObject* b) {
                    return glm::length(a->position() - car.position()) <
                           glm::length(b->position() - car.position());
                });
            const Vec3 to = nearest->position() - car.position();
            // The angle is zero straight ahead and positive to the right. A target 10 ahead and 1
            // to the right gives about 0.1, which steers right; at 0.5 to the right it is 0.05,
            // inside the dead band, and the keys are released.
            const float bearing =
                std::atan2(glm::dot(to, car.right()), glm::dot(to, car.forward()));
            if (bearing > 0.08f) want = SDLK_RIGHT;
            if (bearing < -0.08f) want = SDLK_LEFT;
        }
        // Sends events only on a change and releases the old key before pressing the new one, so
        // left and right are never held together.
        if (want != steering) {
            if (steering) pushKey(steering, false);
            if (want) pushKey(want, true);
            steering = want;
        }
        step();
        taken = label.text != labelBefore;
        // Frame 299 is the 300th step. A run that takes a checkpoint sooner leaves the loop
        // without this check.
        if (frame == 299) {
            EXPECT_GT(glm::length(player->object().position() - start), 10.0f)
                << "300 frames of holding up barely moved the vehicle";
        }
    }
    EXPECT_TRUE(taken) << "the checkpoint label stayed '" << labelBefore << "'";
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(GameInWindowTest, HoldingUpDrivesTheChosenVehicleAndTheViewFollows) {
    ASSERT_TRUE(playLevelOneFromTheMenu()) << "still in " << eng().scenes().activeName();
    game::Player* player = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (player = world().findComponent<game::Player>()); }, 300));
    step(30);
    const Vec3 start = player->object().position();
    const Texture before = capture();
    pushKey(SDLK_UP, true);
    step(300);
    pushKey(SDLK_UP, false);
    const Vec3 moved = player->object().position() - start;
    // Height is left out, so dropping or settling on the ground does not count as driving.
    EXPECT_GT(glm::length(Vec2(moved.x, moved.z)), 20.0f);
    const Texture after = capture();
    size_t changed = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4)
        changed += std::abs(before.rgba[i] - after.rgba[i]) > 30;
    // At least about 2 percent of the pixels must differ from the frame taken before the key went
    // down.
    EXPECT_GT(changed, before.rgba.size() / 4 / 50) << "the view did not follow the drive";
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

}  // namespace
}  // namespace engine

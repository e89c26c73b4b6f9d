// The options page, from the main menu and from the pause menu: the volume sliders show and
// store "MusicVolume" and "SoundVolume" and reach the mixer at once, the display button
// switches between a window and full screen, and Back returns to the page it came from.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace keys = game::keys;
using engine::AudioChannel;

class OptionsTest : public MenuTest {
protected:
    engine::Slider& slider(const std::string& name) { return component<engine::Slider>(name); }
    std::string text(const std::string& name) { return component<engine::Text>(name).text; }
    float stored(const char* key) { return eng().settings().getFloat(key); }
};

TEST_F(OptionsTest, MenuPageShowsStoredVolumesAndASliderIsHeardAtOnce) {
    eng().settings().setFloat(keys::kMusicVolume, 0.25f);  // the sound volume never stored
    openMenu();
    press("OptionsBtn");
    EXPECT_TRUE(active("OptionsCanvas"));
    EXPECT_FALSE(active("StartCanvas"));
    EXPECT_FLOAT_EQ(slider("MusicSlider").value, 0.25f);
    EXPECT_FLOAT_EQ(slider("SoundSlider").value, 1.0f) << "a volume never stored is full";
    EXPECT_FALSE(eng().settings().hasKey(keys::kSoundVolume)) << "showing the page wrote it";

    slider("MusicSlider").setValue(0.6f);
    slider("SoundSlider").setValue(0.1f);
    EXPECT_FLOAT_EQ(stored(keys::kMusicVolume), 0.6f);
    EXPECT_FLOAT_EQ(stored(keys::kSoundVolume), 0.1f);
    EXPECT_FLOAT_EQ(eng().audio().channelVolume(AudioChannel::Music), 0.6f);
    EXPECT_FLOAT_EQ(eng().audio().channelVolume(AudioChannel::Sound), 0.1f);

    press("OptionsBackBtn");
    EXPECT_FALSE(active("OptionsCanvas"));
    EXPECT_TRUE(active("StartCanvas"));
    // The menu music follows the music volume, the button clicks the sound volume.
    EXPECT_TRUE(component<engine::AudioSource>("Music").music);
}

TEST_F(OptionsTest, TheDisplayButtonSwitchesWindowAndFullScreenAndIsKept) {
    openMenu();
    press("OptionsBtn");
    EXPECT_EQ(text("WindowModeLabel"), "Display: Window");
    press("WindowModeBtn");
    EXPECT_TRUE(eng().app().fullscreen());
    EXPECT_EQ(key(keys::kFullScreen), 1);
    EXPECT_EQ(text("WindowModeLabel"), "Display: Full screen");
    press("WindowModeBtn");
    EXPECT_FALSE(eng().app().fullscreen());
    EXPECT_EQ(key(keys::kFullScreen), 0);
    EXPECT_EQ(text("WindowModeLabel"), "Display: Window");
}

TEST_F(OptionsTest, ThePauseMenuOpensTheSamePageAndBackReturnsToIt) {
    setKey(keys::kLevelNumber, 1);
    setKey(keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    flow().frames(5);
    ASSERT_EQ(flow().press("PauseButton"), "");
    ASSERT_TRUE(active("PauseCanvas"));
    ASSERT_EQ(flow().press("OptionsButton"), "");
    EXPECT_TRUE(active("pauseOptionsCanvas"));
    EXPECT_FALSE(active("PauseCanvas"));
    slider("pauseSoundSlider").setValue(0.5f);
    EXPECT_FLOAT_EQ(stored(keys::kSoundVolume), 0.5f);
    EXPECT_FLOAT_EQ(eng().audio().channelVolume(AudioChannel::Sound), 0.5f);
    ASSERT_EQ(flow().press("pauseOptionsBackBtn"), "");
    EXPECT_TRUE(active("PauseCanvas"));
    EXPECT_FALSE(active("pauseOptionsCanvas"));
}

}  // namespace
}  // namespace menu_test

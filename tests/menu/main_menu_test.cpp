// The main menu's pages, sound switch, store links, quit and game start, on the real menu.
#include "engine/audio/audio_source.h"
#include "game/menu/game_sound.h"
#include "game/menu/play_screen.h"
#include "game/state/settings_keys.h"
#include "game/state/store_addresses.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using game::keys::kSoundOnOff;

// Drives the menu scene through its buttons and the escape key. Two helpers sum up the outcome:
// one turns the visible pages into a string of digits, the other counts the menu's click sounds in
// the audio play log. The log keeps growing, so a test that counts sounds clears it first.
// Settings that the menu reads when it is created, such as the sound switch, are stored before the
// menu is opened.
class MainMenuTest : public MenuTest {
protected:
    // Which of the six pages are shown, in the order Start, Level, Quit, Loading, Truck, Shop.
    std::string pages() {
        // One digit per page in a fixed order, 1 for shown. "000010" is the vehicle page alone,
        // and "010100" is the level page together with the loading page.
        std::string s;
        for (const char* c : {"StartCanvas", "LevelCanvas", "QuitCanvas", "LoadingCanvas",
                              "TruckCanvas", "ShopCanvas"})
            s += active(c) ? '1' : '0';
        return s;
    }
    // Counts by clip and by source object, so sounds from other objects, or other clips, do not
    // change the number.
    size_t clicks() {
        size_t n = 0;
        for (const auto& e : eng().audio().playLog())
            if (e.clip == "sounds/click.wav" && e.object == "MenuManager") ++n;
        return n;
    }
};

TEST_F(MainMenuTest, StartsOnTheStartPageWithTheSoundOnIcon) {
    openMenu();
    EXPECT_EQ(pages(), "100000");
    EXPECT_TRUE(active("SoundOnIcon"));
    EXPECT_FALSE(active("SoundOffIcon"));
    EXPECT_FALSE(eng().audio().paused());
    EXPECT_FALSE(active("EnvCanvas"));
}

// One row of the page table. The path holds button names separated by spaces and starts from a
// newly opened menu.
struct Transition {
    const char* path;   // buttons pressed in order
    const char* pages;  // Start, Level, Quit, Loading, Truck, Shop afterwards
    size_t clicks;      // click sounds of the menu
};

TEST_F(MainMenuTest, PageTransitions) {
    // The shop rows expect no click sound. In the last row Level1Btn adds none to the two before
    // it, and the level page stays shown with the loading page.
    const Transition table[] = {
        {"PlayBtn", "000010", 1},
        {"PlayBtn TruckBackBtn", "100000", 2},
        {"PlayBtn CarSelectBtn", "010000", 2},
        {"PlayBtn CarSelectBtn LevelBackBtn", "000010", 3},
        {"ShopBtn", "000001", 0},
        {"ShopBtn ShopBackBtn", "100000", 0},
        {"PlayBtn CarSelectBtn Level1Btn", "010100", 2},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.path);
        // Each row opens the menu anew, so no page carries over from the row before. The log is
        // cleared after that, which leaves just the clicks of the path.
        openMenu();
        eng().audio().clearPlayLog();
        std::istringstream path(t.path);
        for (std::string b; path >> b;)
            press(b);
        EXPECT_EQ(pages(), t.pages);
        EXPECT_EQ(clicks(), t.clicks);
    }
}

TEST_F(MainMenuTest, BackKeyOnTheVehiclePageShowsQuitAndNoReturnsToTheStartPage) {
    openMenu();
    press("PlayBtn");
    flow().keyDown("escape");
    // Holding the key for several frames must not switch the quit page off again.
    flow().frames(3);
    EXPECT_EQ(pages(), "001000");
    press("NoBtn");  // still held: the confirmation stays in front
    EXPECT_EQ(pages(), "001000");
    flow().keyUp("escape");
    press("NoBtn");
    EXPECT_EQ(pages(), "100000");
    EXPECT_FALSE(eng().quitRequested());
}

TEST_F(MainMenuTest, YesQuitsTheApp) {
    openMenu();
    // Escape brings up the quit page from the start page too, which makes YesBtn available.
    flow().keyDown("escape");
    flow().frames(1);
    flow().keyUp("escape");
    buttonOf("YesBtn").click();
    EXPECT_TRUE(eng().quitRequested());
}

TEST_F(MainMenuTest, SoundSwitchBothWaysWithTheGlobalPause) {
    openMenu();
    eng().audio().clearPlayLog();
    press("SoundBtn");
    // The stored value runs against the usual sense: 1 means sound off and 0 means sound on.
    EXPECT_EQ(key(kSoundOnOff), 1);
    EXPECT_TRUE(eng().audio().paused());
    EXPECT_FALSE(active("SoundOnIcon"));
    EXPECT_TRUE(active("SoundOffIcon"));
    press("SoundBtn");
    EXPECT_EQ(key(kSoundOnOff), 0);
    EXPECT_FALSE(eng().audio().paused());
    EXPECT_TRUE(active("SoundOnIcon"));
    EXPECT_FALSE(active("SoundOffIcon"));
    EXPECT_EQ(clicks(), 2u);  // the click plays before the switch, both ways
    // Other buttons click only while sound is on.
    press("SoundBtn");
    // The count goes from 2 to 3 through the switch, which clicks before it turns the sound off.
    // RateBtn then adds nothing.
    press("RateBtn");
    EXPECT_EQ(clicks(), 3u);
}

TEST_F(MainMenuTest, SoundOffAtCreationPausesAudioAndShowsTheOffIcon) {
    // The key is set before the menu exists, because this checks what the menu does on creation,
    // without a press of the switch.
    setKey(kSoundOnOff, 1);
    openMenu();
    EXPECT_TRUE(eng().audio().paused());
    EXPECT_FALSE(active("SoundOnIcon"));
    EXPECT_TRUE(active("SoundOffIcon"));
}

TEST_F(MainMenuTest, UnknownSoundValueMakesTheSwitchDoNothing) {
    // 5 is neither on nor off, so the switch keeps it, and even the click is left out.
    setKey(kSoundOnOff, 5);
    openMenu();
    eng().audio().clearPlayLog();
    press("SoundBtn");
    EXPECT_EQ(key(kSoundOnOff), 5);
    EXPECT_TRUE(eng().audio().playLog().empty());
}

TEST_F(MainMenuTest, GameWaitsSixGameSecondsStretchedByTheTimeScale) {
    openMenu();
    buttonOf("Level1Btn");  // present in the list
    press("PlayBtn");
    press("CarSelectBtn");
    // Six game seconds at half speed take twelve real seconds. After 11.8 the menu is still there,
    // and after 12.2 the game has started.
    eng().time().timeScale = 0.5;
    press("Level1Btn");
    EXPECT_TRUE(active("LoadingCanvas"));
    flow().waitReal(11.8);
    EXPECT_EQ(scene(), "Menu");
    flow().waitReal(0.4);
    EXPECT_EQ(scene(), "Game");
}

TEST_F(MainMenuTest, RateAndMoreGamesOpenTheStorePages) {
    openMenu();
    press("RateBtn");
    press("MoreGamesBtn");
    const auto& urls = eng().app().openedUrls();
    // Both addresses must be recorded before they are read by index; they stand in the order of
    // the presses.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], game::addresses::kGameStorePage);
    EXPECT_EQ(urls[1], game::addresses::kDeveloperPage);
}

TEST_F(MainMenuTest, BackAudioKeepsMusicInStepWithTheSwitch) {
    openMenu();
    auto& music = component<engine::AudioSource>("Music");
    flow().frames(2);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.playOnAwake);
    // The key is changed directly, without the switch, so the music has to follow the stored value
    // from frame to frame.
    setKey(kSoundOnOff, 1);
    music.play();  // something else starts it: the next frame stops it again
    flow().frames(1);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(music.playOnAwake);
    // Back at 0 the music starts again within one frame, with no call to play.
    setKey(kSoundOnOff, 0);
    flow().frames(1);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(MainMenuTest, GameSoundStepsThroughItsThreeTracks) {
    openMenu();
    auto& music = component<engine::AudioSource>("Music");
    auto& tracks = component<game::GameSound>("Music");
    // The source begins on the first track, and three presses go to the second, the third and back
    // to the first.
    EXPECT_EQ(music.clip, tracks.otherClip1);
    press("MusicBtn");
    EXPECT_EQ(music.clip, tracks.otherClip2);
    press("MusicBtn");
    EXPECT_EQ(music.clip, tracks.otherClip3);
    press("MusicBtn");
    EXPECT_EQ(music.clip, tracks.otherClip1);
    // A source holding some other clip is left alone.
    engine::AudioClip* other = eng().assets().clip("sounds/click.wav");
    // The next track is chosen by the clip the source holds now, so a clip outside the three has
    // no successor and stays.
    music.clip = other;
    press("MusicBtn");
    EXPECT_EQ(music.clip, other);
}

TEST_F(MainMenuTest, StartSoundPlaysWhenItsObjectIsCreatedOnlyWithSoundOn) {
    for (int sound : {0, 1}) {
        SCOPED_TRACE(sound);
        setKey(kSoundOnOff, sound);
        // Cleared before the menu opens, so a start sound played too early would show up in the
        // zero check below.
        eng().audio().clearPlayLog();
        openMenu();
        // Reads the log afresh at each call, so the same lambda serves before and after the page
        // is shown.
        auto plays = [&] {
            size_t n = 0;
            for (const auto& e : eng().audio().playLog())
                n += e.object == "LoadingSound";
            return n;
        };
        EXPECT_EQ(plays(), 0u);  // the loading page is created when it first shows
        auto& menu = component<game::PlayScreen>("MenuManager");
        menu.Game();
        EXPECT_EQ(plays(), sound == 0 ? 1u : 0u);
        // NoBtn puts the loading page away so that the second call to Game has to show it again.
        // With sound on the count stays at 1.
        menu.NoBtn();
        menu.Game();  // shown again, but created once only
        EXPECT_EQ(plays(), sound == 0 ? 1u : 0u);
    }
}

TEST_F(MainMenuTest, HelpTextsToggleOneByOne) {
    openMenu();
    EXPECT_FALSE(active("PlayHelp1"));
    // The two texts are put in opposite states on purpose. Each press must invert them separately;
    // setting both to one common state would fail here.
    object("PlayHelp2").setActive(true);
    press("PlayHelpBtn");
    EXPECT_TRUE(active("PlayHelp1"));
    EXPECT_FALSE(active("PlayHelp2"));
    press("PlayHelpBtn");
    EXPECT_FALSE(active("PlayHelp1"));
    EXPECT_TRUE(active("PlayHelp2"));
}

}  // namespace
}  // namespace menu_test

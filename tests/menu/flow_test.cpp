// End-to-end flows on the real start-up and menu scenes, driven like a player would.
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace k = game::keys;

// Plays whole paths through the start-up and menu scenes. A test stores the keys that stand for
// earlier play, opens a scene, then presses buttons by name or taps their screen position, and
// checks the visible pages, the scene and the stored keys. Keys that a screen reads as it opens
// must be set before it is opened. Real-time waits carry the start-up on to the menu, and
// game-time waits cover the loading page before a numbered level.
class FlowTest : public MenuTest {};

TEST_F(FlowTest, FreshInstallToLevelSevenWithThePrado) {
    launch();
    eng().runFrame();
    EXPECT_TRUE(active("gdprPanel"));
    EXPECT_EQ(key(k::kControll), 0);
    EXPECT_TRUE(eng().settings().hasKey(k::kMusicVolume));
    EXPECT_TRUE(eng().settings().hasKey(k::kSoundVolume));

    // Taps land on the real buttons through the event system.
    engine::Vec2 agree;
    ASSERT_TRUE(flow().screenCentreOf("AgreeBtn", agree));
    flow().tap(agree);
    EXPECT_EQ(key(k::kPrivacy), 1);
    // The menu follows eight real seconds after consent, so 8.1 ends just past the change. The
    // check is an ASSERT because the steps after it need the menu scene.
    flow().waitReal(8.1);
    ASSERT_EQ(scene(), "Menu");

    setKey(k::kPrado, 1);  // unlocked in the store for the test
    press("PlayBtn");
    // Two steps left bring up the Prado, and selecting it stores 2 in kPlayer.
    press("CarLeftBtn");
    press("CarLeftBtn");
    ASSERT_TRUE(active("Prado"));
    press("CarSelectBtn");
    EXPECT_EQ(key(k::kPlayer), 2);
    EXPECT_TRUE(active("LevelCanvas"));

    // Level 7 is opened by earlier progress; it is locked on a fresh list.
    EXPECT_NE(flow().press("Level7Btn"), "");
    // Storing 7 now does not open the level, because the list worked out its locks when it was
    // first shown.
    setKey(k::kLevelNumber, 7);
    press("LevelBackBtn");
    // Back has hidden the level page, so the press fails for an inactive button, whatever its lock
    // says.
    ASSERT_EQ(flow().press("Level7Btn"), "'Level7Btn' is not active");
    eng().scenes().loadNow("Menu");  // the list opens once per appearance of the menu
    eng().runFrame();
    // The reloaded menu starts the vehicle choice over, so the same two steps left are needed to
    // end at 2 again.
    press("PlayBtn");
    press("CarLeftBtn");
    press("CarLeftBtn");
    press("CarSelectBtn");
    engine::Vec2 level7;
    ASSERT_TRUE(flow().screenCentreOf("Level7Btn", level7));
    flow().tap(level7);
    EXPECT_EQ(key(k::kLevelNumber), 7);
    EXPECT_TRUE(active("LoadingCanvas"));
    // The two waits bracket the six game seconds of loading: at 5.9 the menu is still there, at
    // 6.1 the game has started.
    ASSERT_TRUE(flow().waitGame(5.9));
    EXPECT_EQ(scene(), "Menu");
    ASSERT_TRUE(flow().waitGame(0.2));
    EXPECT_EQ(scene(), "Game");
    EXPECT_EQ(key(k::kLevelNumber), 7);
    EXPECT_EQ(key(k::kPlayer), 2);
}

TEST_F(FlowTest, SecondLaunchReachesTheMenuWithoutInput) {
    // With consent stored before the start, the gate goes straight to its eight-second wait and no
    // button is pressed.
    setKey(k::kPrivacy, 1);
    relaunch();
    eng().runFrame();
    EXPECT_FALSE(active("gdprPanel"));
    flow().waitReal(8.1);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_TRUE(active("StartCanvas"));
}

TEST_F(FlowTest, BackKeyOnTheVehiclePageThenNoLandsOnTheStartPage) {
    setKey(k::kPrivacy, 1);
    launch();
    flow().waitReal(8.1);
    ASSERT_EQ(scene(), "Menu");
    press("PlayBtn");
    flow().keyDown("escape");
    flow().frames(1);
    // The key has to be up before No is tapped, since a held escape keeps the quit page in front.
    flow().keyUp("escape");
    EXPECT_TRUE(active("QuitCanvas"));
    EXPECT_FALSE(active("TruckCanvas"));
    engine::Vec2 no;
    ASSERT_TRUE(flow().screenCentreOf("NoBtn", no));
    flow().tap(no);
    // No leads to the start page and not back to the vehicle page that was left.
    EXPECT_TRUE(active("StartCanvas"));
    EXPECT_FALSE(active("TruckCanvas"));
    EXPECT_FALSE(active("QuitCanvas"));
}

TEST_F(FlowTest, EnvironmentScreenOpensReachedDesertLevelsAndStartsOne) {
    // Opening the desert page raises the stored mark to the level reached: a mark of 2 with level
    // 4 becomes 4, so levels 2 to 4 open and 5 stays shut.
    setKey(k::kLockDesert, 2);
    setKey(k::kLevelDesert, 4);
    openMenu();
    press("ModesBtn");
    press("DesertTabBtn");
    EXPECT_EQ(key(k::kLockDesert), 4);
    for (int n = 2; n <= 4; ++n)
        EXPECT_TRUE(buttonOf("Desert" + std::to_string(n) + "Btn").interactable);
    EXPECT_FALSE(buttonOf("Desert5Btn").interactable);
    EXPECT_NE(flow().press("RedBtn"), "");  // not on the page shown
    EXPECT_EQ(key(k::kCarColor), 2);
    // Two steps left turn to the colour page that holds RedBtn, and its press replaces the stored
    // 2 with 3.
    press("ColourLeftBtn");
    press("ColourLeftBtn");
    press("RedBtn");
    EXPECT_EQ(key(k::kCarColor), 3);
    engine::Vec2 desert3;
    ASSERT_TRUE(flow().screenCentreOf("Desert3Btn", desert3));
    flow().tap(desert3);
    // A desert level starts without the six-second loading wait. Picking level 3 also takes
    // kLevelDesert down from the 4 stored above.
    EXPECT_EQ(scene(), "Game");
    EXPECT_EQ(key(k::kLevelDesert), 3);
    EXPECT_EQ(key(k::kEnv), 2);
    EXPECT_EQ(key(k::kCarColor), 3);
}

TEST_F(FlowTest, BackKeyOnTheEnvironmentScreenThenNoLandsOnTheStartPageAlone) {
    openMenu();
    press("ModesBtn");
    ASSERT_TRUE(active("EnvCanvas"));
    flow().keyDown("escape");
    flow().frames(1);
    flow().keyUp("escape");
    EXPECT_TRUE(active("QuitCanvas"));
    EXPECT_FALSE(active("EnvCanvas"));
    press("NoBtn");
    EXPECT_TRUE(active("StartCanvas"));
    // The quit page was opened from the environment screen, so this makes sure that No hides both
    // and brings up no other page beside the start page.
    for (const char* page : {"EnvCanvas", "QuitCanvas", "TruckCanvas", "LevelCanvas"})
        EXPECT_FALSE(active(page)) << page;
}

TEST_F(FlowTest, NumberedLevelAfterAVisitOfTheEnvironmentScreenSwitchesOnNoEnvironment) {
    openMenu();
    press("ModesBtn");
    press("ForestTabBtn");
    press("EnvBackBtn");
    press("PlayBtn");
    press("CarSelectBtn");
    press("Level1Btn");
    // The forest tab was open earlier, yet a numbered level must start with kEnv at 0. The game
    // scene is then expected to keep the three environments hidden.
    EXPECT_EQ(key(k::kEnv), 0);
    ASSERT_TRUE(flow().waitGame(6.1));
    ASSERT_EQ(scene(), "Game");
    EXPECT_NE(flow().findObject("Level1"), nullptr);
    for (const char* env : {"City", "Desert", "Forest"})
        EXPECT_FALSE(object(env).activeInHierarchy()) << env;
    // Level 1's own two checkpoints, none of an environment's.
    EXPECT_EQ(eng().world().countWithTag("Cubes"), 2u);
    EXPECT_EQ(eng().world().countWithTag("girl"), 1u);
}

TEST_F(FlowTest, FreeDrivingShowsTheEnvironmentWithNoCheckpointAndNoMission) {
    setKey(k::kLevelNumber, 7);  // a numbered level played before
    // A desert level is stored too, so free driving has to disregard both numbers and still show
    // the desert.
    setKey(k::kLevelDesert, 3);
    openMenu();
    press("ModesBtn");
    press("DesertTabBtn");
    press("FreeModeBtn");
    flow().frames(2);
    ASSERT_EQ(scene(), "Game");
    EXPECT_TRUE(object("Desert").activeInHierarchy());
    EXPECT_FALSE(object("Level7").activeInHierarchy());
    for (const char* mission : {"Cubes", "cubeget", "cubegive", "girl", "water"})
        EXPECT_EQ(eng().world().countWithTag(mission), 0u) << mission;
    EXPECT_TRUE(flow().waitGame(20.0));
    EXPECT_FALSE(object("EndingCanvas").activeInHierarchy());  // nothing to win or lose
}

TEST_F(FlowTest, LockCoversStopTapsOnLockedLevels) {
    openMenu();
    press("PlayBtn");
    press("CarSelectBtn");
    engine::Vec2 level2;
    // The tap goes to a screen position and not to the button itself, so the cover lying over
    // Level2Btn takes it and kLevelNumber stays 0.
    ASSERT_TRUE(flow().screenCentreOf("Level2Btn", level2));
    flow().tap(level2);
    EXPECT_EQ(key(k::kLevelNumber), 0);
    EXPECT_FALSE(active("LoadingCanvas"));
}

}  // namespace
}  // namespace menu_test

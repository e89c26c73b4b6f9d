// Pause, quit confirmation and level-end navigation, including the real-time waits.
#include <gtest/gtest.h>

#include "engine/platform/settings_store.h"
#include "game/level/PauseSetting.h"
#include "game/state/settings_keys.h"
#include "game/state/store_addresses.h"
#include "level/level_test.h"

namespace level_test {
namespace {

namespace keys = game::keys;

// Presses the buttons and keys of the pause menu and checks what happens to time, audio, canvases,
// stored settings and scene loads. The scene holds five canvases, a click sound and one
// PauseSetting wired to them by id. SetUp loads it as "Game", runs a frame and empties both logs,
// so loads and clicks are counted from the test's own actions. Time scale is the state the tests
// share with the menu: pausing nearly stops it, an end panel slows it, and runFor keeps counting
// real seconds regardless.
json pauseScene() {
    json objects = json::array();
    // Only "ControlsCanvas" starts active, so another canvas found active later was opened by the
    // code under test. The id is made a std::string so that the text is compared, not the
    // pointers.
    for (const char* id :
         {"ControlsCanvas", "pauseCanvas", "QuitCanvas", "loadingCanvas", "EndingCanvas"})
        objects.push_back(object(id, {{"active", std::string(id) == "ControlsCanvas"},
                                      {"components", {component("Canvas")}}}));
    objects.push_back(object("click", {{"components", {component("AudioSource")}}}));
    objects.push_back(
        object("pause", {{"components",
                          {component("PauseSetting", {{"ControlsCanvas", "ControlsCanvas"},
                                                      {"pauseCanvas", "pauseCanvas"},
                                                      {"QuitCanvas", "QuitCanvas"},
                                                      {"loadingCanvas", "loadingCanvas"},
                                                      {"button", "click"},
                                                      {"EndingCanvas", "EndingCanvas"}})}}}));
    return {{"objects", objects}};
}

class Pause : public LevelTest {
protected:
    void SetUp() override {
        useBuild(pauseScene());
        ASSERT_TRUE(eng().scenes().loadNow("Game"));
        eng().runFrame();
        // The load above has already logged "scene loaded: Game"; without this, loadsOf("Game")
        // would start at 1.
        logs().clear();
        eng().audio().clearPlayLog();
    }
    game::PauseSetting& menu() { return comp<game::PauseSetting>("pause"); }
    double timeScale() { return eng().time().timeScale; }
    int loadsOf(const std::string& scene) { return logs().count("scene loaded: " + scene); }
    int clicks() {
        int n = 0;
        for (const auto& name : playedClips())
            n += name == "click";
        return n;
    }
};

TEST_F(Pause, PauseFreezesTimeAndAudioAndResumeRunsBoth) {
    eng().settings().setInt(keys::kSoundOnOff, 1);  // off: no click, yet resume runs audio
    menu().pause();
    // Time is slowed by ten million rather than set to 0, so game time still creeps forward.
    EXPECT_EQ(timeScale(), 0.0000001);
    EXPECT_TRUE(eng().audio().paused());
    EXPECT_TRUE(active("pauseCanvas"));
    EXPECT_TRUE(active("ControlsCanvas"));

    const double before = eng().time().time;
    eng().runFor(10.0);
    // Ten real seconds at this scale add 10 × 0.0000001 = 0.000001 s of game time, below the
    // allowed 0.00001.
    EXPECT_LT(eng().time().time - before, 1e-5);

    menu().Resume();
    EXPECT_EQ(timeScale(), 1.0);
    EXPECT_FALSE(eng().audio().paused());
    EXPECT_FALSE(active("pauseCanvas"));
    EXPECT_TRUE(active("ControlsCanvas"));
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Pause, ButtonsClickOnlyWhileSoundIsOn) {
    menu().pause();
    menu().Resume();
    menu().Rate();
    menu().NextLevel();  // the one button without a click
    // One click each for pause, Resume and Rate.
    EXPECT_EQ(clicks(), 3);
    // ASSERT, not EXPECT: the next line indexes the list, so the test has to end here if it is
    // empty.
    ASSERT_EQ(eng().app().openedUrls().size(), 1u);
    EXPECT_EQ(eng().app().openedUrls()[0], game::addresses::kGameStorePage);
}

TEST_F(Pause, CreationAppliesTheSoundSettingToGlobalAudio) {
    // The setting is applied when the level is created, so each value is stored first and the
    // scene loaded after it.
    eng().settings().setInt(keys::kSoundOnOff, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    EXPECT_TRUE(eng().audio().paused());
    eng().settings().setInt(keys::kSoundOnOff, 0);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    EXPECT_FALSE(eng().audio().paused());
}

TEST_F(Pause, HoldingBackKeyKeepsQuitConfirmationUpUntilAnswered) {
    keys().setKey("escape", true);
    // Three frames with the key down: a held key must neither close the confirmation again nor
    // undo it.
    eng().runFrames(3);
    EXPECT_TRUE(active("QuitCanvas"));
    EXPECT_EQ(timeScale(), 0.0000001);
    // Unlike pause(), the quit confirmation slows time but leaves the audio running.
    EXPECT_FALSE(eng().audio().paused());
    EXPECT_TRUE(active("ControlsCanvas"));

    keys().setKey("escape", false);
    eng().runFor(3.0);
    EXPECT_TRUE(active("QuitCanvas"));
    EXPECT_EQ(timeScale(), 0.0000001);

    menu().NoBtn();
    EXPECT_FALSE(active("QuitCanvas"));
    EXPECT_TRUE(active("ControlsCanvas"));
    EXPECT_EQ(timeScale(), 1.0);
}

TEST_F(Pause, SceneChangesWaitFiveRealSecondsWhateverTheTimeScale) {
    struct Case {
        const char* name;
        double timeScale;
        // A pointer to the button's method, so one loop can press a different button in each case.
        void (game::PauseSetting::*press)();
        const char* loads;
        int32_t levelAfter;
        int32_t destroyBackground;
        double scaleAfterPress;
    };
    // NextLevel is the odd one out: it leaves the time scale at 0.001, where 5 real seconds are
    // just 0.005 s of game time. A wait counted in game time would take 5000 real seconds, so the
    // delay has to ignore the scale.
    const Case cases[] = {
        {"Restart from failed panel", 0.001, &game::PauseSetting::Restart, "Game", 7, 0, 1.0},
        {"Restart while frozen", 0.0000001, &game::PauseSetting::Restart, "Game", 7, 0, 1.0},
        {"NextLevel from win panel", 0.001, &game::PauseSetting::NextLevel, "Game", 8, 0, 0.001},
        {"MainMenu from pause", 0.0000001, &game::PauseSetting::MainMenu, "Menu", 7, 1, 1.0},
        {"YesBtn from quit", 0.0000001, &game::PauseSetting::YesBtn, "Menu", 7, 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng().settings().setInt(keys::kLevelNumber, 7);
        // The two cases that go to "Menu" set this to 1, so it is put back to 0 before every
        // press.
        eng().settings().setInt(keys::kDestroyBackground, 0);
        ASSERT_TRUE(eng().scenes().loadNow("Game"));
        eng().runFrame();
        logs().clear();
        // Set after the load, because a level that starts puts the time scale back to 1.0.
        eng().time().timeScale = c.timeScale;

        (menu().*c.press)();
        EXPECT_TRUE(active("loadingCanvas"));
        EXPECT_EQ(timeScale(), c.scaleAfterPress);
        EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), c.levelAfter);
        EXPECT_EQ(eng().settings().getInt(keys::kDestroyBackground), c.destroyBackground);

        // The load must be missing at 4.9 s and have happened exactly once by 5.1 s.
        eng().runFor(4.9);
        EXPECT_EQ(loadsOf(c.loads), 0);
        eng().runFor(0.2);
        EXPECT_EQ(loadsOf(c.loads), 1);
    }
}

TEST_F(Pause, NextLevelAdvancesUpToTheLastLevel) {
    // 34 still advances to 35, but 35 stays, so the last level is never passed. A stored 0 becomes
    // 1.
    const std::pair<int32_t, int32_t> cases[] = {{20, 21}, {34, 35}, {35, 35}, {0, 1}};
    for (auto [before, after] : cases) {
        eng().settings().setInt(keys::kLevelNumber, before);
        menu().NextLevel();
        EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), after) << before;
    }
}

TEST_F(Pause, PKeyPausesAsThePauseButtonDoes) {
    keys().setKey("p", true);
    eng().runFrame();
    EXPECT_TRUE(active("pauseCanvas"));
    EXPECT_EQ(timeScale(), 0.0000001);
    EXPECT_TRUE(eng().audio().paused());
    EXPECT_EQ(clicks(), 1);
    eng().runFrames(3);  // held, not pressed again
    // The key acts on the press, not while it is down, so three more frames add no click.
    EXPECT_EQ(clicks(), 1);
    keys().setKey("p", false);
    menu().Resume();
    EXPECT_EQ(timeScale(), 1.0);
}

TEST_F(Pause, NothingPausesOverAnEndPanelAndTheQuitConfirmationKeepsItsSlowTime) {
    obj("EndingCanvas").setActive(true);  // as the mission's win or lose step leaves it
    eng().time().timeScale = 0.001;
    // The button and the key are separate ways in, and both must be refused while the end panel is
    // up. No click may sound either.
    menu().pause();
    keys().setKey("p", true);
    eng().runFrame();
    keys().setKey("p", false);
    EXPECT_FALSE(active("pauseCanvas"));
    EXPECT_EQ(timeScale(), 0.001);
    EXPECT_FALSE(eng().audio().paused());
    EXPECT_EQ(clicks(), 0);

    // Leaving the level is still offered; answering No returns to the panel, not to driving.
    keys().setKey("escape", true);
    eng().runFrame();
    keys().setKey("escape", false);
    EXPECT_TRUE(active("QuitCanvas"));
    menu().NoBtn();
    // The slow scale comes back, not 1.0, since normal speed would set the ended level moving
    // behind its panel.
    EXPECT_EQ(timeScale(), 0.001);
    menu().Resume();  // a stale pause menu cannot restart the level behind the panel either
    EXPECT_EQ(timeScale(), 0.001);
}

TEST_F(Pause, ReloadedLevelStartsAtNormalSpeed) {
    eng().time().timeScale = 0.001;
    menu().Restart();
    // Restart has already set 1.0, so the slow value is put back to show that the loaded level
    // resets it by itself.
    eng().time().timeScale = 0.001;  // as if the end panel were still up
    eng().runFor(5.1);
    // Gives the newly loaded level a frame to start before its state is read.
    eng().runFrame();
    EXPECT_EQ(timeScale(), 1.0);
    EXPECT_FALSE(active("loadingCanvas"));
}

}  // namespace
}  // namespace level_test

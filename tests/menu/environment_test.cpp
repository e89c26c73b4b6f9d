// The environment and colour screen (`play`) on the real menu scene.
#include "engine/ui/canvas.h"
#include "game/menu/play.h"
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace k = game::keys;

// Colour code → the model object and pager page that show it (scene objects are named by
// what the player sees; the behaviour's fields hold them by code).
struct Colour {
    // The value held under kCarColor.
    int code;
    const char* model;
    const char* page;
};
// The rows go by code, which is not the pager's order: the pager starts on BlackPage (code 2) and
// goes on to BluePage (code 1).
const Colour kColours[] = {{1, "BlueCar", "BluePage"},
                           {2, "BlackCar", "BlackPage"},
                           {3, "RedCar", "RedPage"},
                           {4, "SilverCar", "SilverPage"},
                           {5, "BrownCar", "BrownPage"}};

class EnvironmentTest : public MenuTest {
protected:
    // Keys that the screen should restore must be set before this call, because locks and colour
    // are worked out from the store on the way in. Calling it again opens the menu afresh.
    void openScreen() {
        openMenu();
        press("ModesBtn");
    }
    game::play& screen() { return component<game::play>("EnvCanvas"); }
    // The one active model and page, or "" when not exactly one.
    std::string shownModel() { return onlyActive(&Colour::model); }
    std::string shownPage() { return onlyActive(&Colour::page); }
    // Takes a pointer to a member of Colour, so that one loop serves both models and pages. It
    // counts instead of stopping at the first hit, so two active objects fail the comparison just
    // as none would.
    std::string onlyActive(const char* Colour::*field) {
        std::string shown;
        int n = 0;
        for (const auto& c : kColours)
            if (active(c.*field)) {
                shown = c.*field;
                ++n;
            }
        return n == 1 ? shown : "";
    }
    // Tells whether the button can be used; the lock picture is a separate object and is checked
    // on its own.
    bool open(const std::string& button) { return buttonOf(button).interactable; }
};

TEST_F(EnvironmentTest, EmptyStoreOpensNothingAndShowsBlack) {
    openScreen();
    EXPECT_TRUE(logs().contains("in there"));
    for (const char* env : {"City", "Desert", "Forest"})
        for (int n = 2; n <= 5; ++n) {
            const std::string b = std::string(env) + std::to_string(n);
            EXPECT_FALSE(open(b + "Btn")) << b;
            // activeSelf() reads the lock's own switch, so the locks of environments whose tab is
            // not open can be checked as well.
            EXPECT_TRUE(object(b + "Lock").activeSelf()) << b;
        }
    EXPECT_TRUE(open("City1Btn"));
    // Opening the screen writes the default: the key was empty and now holds 2, the code for
    // black.
    EXPECT_EQ(key(k::kCarColor), 2);
    EXPECT_EQ(shownModel(), "BlackCar");
    EXPECT_EQ(shownPage(), "BlackPage");
    EXPECT_FALSE(active("ColourSelected"));
    EXPECT_EQ(key(k::kEnv), 1);  // the screen opens on the city tab
}

TEST_F(EnvironmentTest, LockMarksRiseToTheChosenLevelsAndOpenTheirButtons) {
    // The mark becomes the larger of the two values. Desert rises from 2 to 4, while City stays at
    // 5 although level 1 was chosen, so a lower choice does not lock anything again.
    setKey(k::kLockDesert, 2);
    setKey(k::kLevelDesert, 4);
    setKey(k::kLockCity, 5);
    setKey(k::kLevelCity, 1);
    setKey(k::kLockForest, 40);  // beyond the row: all open
    openScreen();
    EXPECT_EQ(key(k::kLockDesert), 4);
    EXPECT_EQ(key(k::kLockCity), 5);
    for (int n = 2; n <= 5; ++n) {
        // With the desert mark at 4, levels 2 to 4 are open and 5 is closed; the lock picture must
        // show the exact opposite of the button.
        EXPECT_EQ(open("Desert" + std::to_string(n) + "Btn"), n <= 4) << n;
        EXPECT_EQ(object("Desert" + std::to_string(n) + "Lock").activeSelf(), n > 4) << n;
        EXPECT_TRUE(open("City" + std::to_string(n) + "Btn")) << n;
        EXPECT_TRUE(open("Forest" + std::to_string(n) + "Btn")) << n;
    }
}

TEST_F(EnvironmentTest, StoredColourRestoresItsModelAndPage) {
    for (const auto& c : kColours) {
        SCOPED_TRACE(c.code);
        setKey(k::kCarColor, c.code);
        openScreen();
        EXPECT_EQ(shownModel(), c.model);
        EXPECT_EQ(shownPage(), c.page);
    }
    setKey(k::kCarColor, 9);  // unknown: the scene data's own choice stays
    openScreen();
    EXPECT_EQ(shownModel(), "BlackCar");
    // An unknown code stays in the store, unlike an empty key, which is replaced by 2.
    EXPECT_EQ(key(k::kCarColor), 9);
}

TEST_F(EnvironmentTest, RegularColoursPreviewStoreAndShowSelect) {
    struct Pick {
        const char* button;
        int code;
        const char* model;
    };
    // Black is on show when the screen opens, so it is tried last; that way each click has to
    // change the model.
    const Pick picks[] = {{"BlueBtn", 1, "BlueCar"},
                          {"RedBtn", 3, "RedCar"},
                          {"SilverBtn", 4, "SilverCar"},
                          {"BrownBtn", 5, "BrownCar"},
                          {"BlackBtn", 2, "BlackCar"}};
    openScreen();
    for (const auto& p : picks) {
        SCOPED_TRACE(p.button);
        const std::string page = shownPage();
        object(p.button).parent()->setActive(true);  // bring its page up without the pager
        buttonOf(p.button).click();
        EXPECT_EQ(key(k::kCarColor), p.code);
        EXPECT_EQ(shownModel(), p.model);
        EXPECT_TRUE(active("ColourSelected"));
        // Puts the pages back as they were on opening: the one just used goes off, except the
        // black one, which is on show from the start.
        object(p.button).parent()->setActive(std::string(p.button) == "BlackBtn");
    }
}

// Among the extra keys, 1 marks the colour being previewed and is cleared when another extra
// colour is picked, while 2 survives. Here redExtra() sets red to 1, clears silver and brown, and
// leaves blue at 2.
TEST_F(EnvironmentTest, ExtraColourMarksItsKeyAndSparesKeptOnes) {
    setKey(k::kBlueExtra, 2);
    setKey(k::kSilverExtra, 1);
    setKey(k::kBrownExtra, 1);
    openScreen();
    // A regular pick comes first, so that the select button is showing and kCarColor is 3. Only
    // then can the test see that redExtra() hides the one and leaves the other alone.
    screen().red();
    ASSERT_TRUE(active("ColourSelected"));
    screen().redExtra();
    EXPECT_EQ(key(k::kRedExtra), 1);
    EXPECT_EQ(key(k::kBlueExtra), 2);
    EXPECT_EQ(key(k::kSilverExtra), 0);
    EXPECT_EQ(key(k::kBrownExtra), 0);
    EXPECT_FALSE(active("ColourSelected"));
    EXPECT_EQ(key(k::kCarColor), 3);
    screen().BrownExtra();
    EXPECT_EQ(shownModel(), "BrownCar");
    EXPECT_EQ(key(k::kCarColor), 3);  // an extra colour is only previewed
    EXPECT_EQ(key(k::kRedExtra), 0);
    EXPECT_EQ(key(k::kBrownExtra), 1);
}

TEST_F(EnvironmentTest, PagerStepsThroughThePagesAndStopsAtTheEnds) {
    openScreen();
    const char* order[] = {"BlackPage", "BluePage", "RedPage", "SilverPage", "BrownPage"};
    // Starts at 1 because order[0] is already on show when the screen opens.
    for (int i = 1; i < 5; ++i) {
        press("ColourLeftBtn");
        EXPECT_EQ(shownPage(), order[i]);
    }
    // Brings the select button back, so that the next press has something to hide.
    screen().black();
    ASSERT_TRUE(active("ColourSelected"));
    // Emptied so that the count of one below covers the next press alone.
    eng().audio().clearPlayLog();
    press("ColourLeftBtn");  // last page: only the click and the hidden select
    EXPECT_EQ(shownPage(), "BrownPage");
    EXPECT_FALSE(active("ColourSelected"));
    EXPECT_EQ(eng().audio().playLog().size(), 1u);
    EXPECT_TRUE(logs().contains("left func"));
    // The pager stands at index 4, so the first step back leads to index 3.
    for (int i = 3; i >= 0; --i) {
        press("ColourRightBtn");
        EXPECT_EQ(shownPage(), order[i]);
    }
    press("ColourRightBtn");
    EXPECT_EQ(shownPage(), "BlackPage");
    EXPECT_TRUE(logs().contains("right func"));
    EXPECT_EQ(shownModel(), "BlackCar");  // the pager never moves the models
}

TEST_F(EnvironmentTest, LevelButtonsStoreTheirOwnKeyAndLoadTheLevel) {
    // A level in another environment's key shows that the desert button leaves it alone.
    setKey(k::kLevelForest, 2);
    openScreen();
    press("DesertTabBtn");
    EXPECT_EQ(key(k::kEnv), 2);
    EXPECT_TRUE(active("DesertRow"));
    EXPECT_FALSE(active("CityRow"));
    auto& loading = component<engine::Canvas>("EnvLoadingCanvas");
    EXPECT_FALSE(loading.enabled());
    // Clicked directly, with the frame run by hand, so the loading canvas can be seen before the
    // scene changes. press() would already have run on into the level, as the free-mode test
    // shows. The loading reference belongs to the menu scene and must not be used after that
    // frame.
    buttonOf("Desert1Btn").click();
    EXPECT_EQ(key(k::kLevelDesert), 1);
    EXPECT_EQ(key(k::kLevelForest), 2);
    EXPECT_EQ(key(k::kEnv), 2);  // level buttons never write the environment
    EXPECT_TRUE(loading.enabled());
    eng().runFrame();
    EXPECT_EQ(scene(), "Game");
}

TEST_F(EnvironmentTest, EachLevelOperationWritesOnlyItsEnvironmentsKey) {
    struct Case {
        void (game::play::*op)();
        const char* key;
        int value;
    };
    // The operations are numbered straight through, five to an environment, but the stored value
    // counts within the environment: level6 stores desert 1, and level12 stores forest 12 - 10 =
    // 2.
    const Case cases[] = {
        {&game::play::level3, k::kLevelCity, 3},    {&game::play::level5, k::kLevelCity, 5},
        {&game::play::level6, k::kLevelDesert, 1},  {&game::play::level10, k::kLevelDesert, 5},
        {&game::play::level12, k::kLevelForest, 2}, {&game::play::level15, k::kLevelForest, 5}};
    openScreen();
    // The loop runs no frame, so a level load asked for by one operation does not take the screen
    // away before the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // 7 is not a value that these operations store, so a write to the wrong key cannot go
        // unnoticed.
        for (const char* other : {k::kLevelCity, k::kLevelDesert, k::kLevelForest})
            setKey(other, 7);
        // The tabs store 1 to 3, so a 0 that is still there afterwards proves the environment was
        // not written.
        setKey(k::kEnv, 0);
        (screen().*c.op)();
        EXPECT_EQ(key(c.key), c.value);
        for (const char* other : {k::kLevelCity, k::kLevelDesert, k::kLevelForest})
            if (std::string(other) != c.key) {
                EXPECT_EQ(key(other), 7) << other;
            }
        EXPECT_EQ(key(k::kEnv), 0);
    }
}

TEST_F(EnvironmentTest, FreeModeClearsAllThreeLevelKeys) {
    openScreen();
    // Two keys get a level first, forest 2 and desert 2, so their zeros below must come from the
    // button.
    screen().level12();
    screen().level7();
    EXPECT_EQ(key(k::kLevelDesert), 2);
    press("FreeModeBtn");
    EXPECT_EQ(key(k::kLevelCity), 0);
    EXPECT_EQ(key(k::kLevelDesert), 0);
    EXPECT_EQ(key(k::kLevelForest), 0);
    EXPECT_EQ(scene(), "Game");
}

TEST_F(EnvironmentTest, TabsStoreTheirEnvironmentAndShowTheirRow) {
    openScreen();
    const struct {
        const char* tab;
        int env;
        const char* row;
    } tabs[] = {{"ForestTabBtn", 3, "ForestRow"},
                {"CityTabBtn", 1, "CityRow"},
                {"DesertTabBtn", 2, "DesertRow"}};
    // Forest comes first because the screen opens on the city tab; each press therefore has to
    // change the row.
    for (const auto& t : tabs) {
        press(t.tab);
        EXPECT_EQ(key(k::kEnv), t.env);
        for (const char* row : {"CityRow", "DesertRow", "ForestRow"})
            EXPECT_EQ(active(row), std::string(row) == t.row) << t.tab << " " << row;
    }
    press("EnvBackBtn");
    EXPECT_FALSE(active("EnvCanvas"));
    EXPECT_TRUE(active("StartCanvas"));
}

}  // namespace
}  // namespace menu_test

// The level list's lock arithmetic and level buttons, and the help-text toggle.
#include "game/menu/level_selection.h"
#include "game/menu/question_mark.h"
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace k = game::keys;

class LevelListTest : public MenuTest {
protected:
    void openLevelList() {
        openMenu();
        press("PlayBtn");
        press("CarSelectBtn");
    }
    // How many of levels 2..35 are open; checks each button and cover agree.
    int openedLevels() {
        int opened = 0;
        for (int n = 2; n <= 35; ++n) {
            const bool open = buttonOf("Level" + std::to_string(n) + "Btn").interactable;
            EXPECT_NE(open, object("Level" + std::to_string(n) + "Lock").activeSelf()) << n;
            opened += open;
        }
        return opened;
    }
};

TEST_F(LevelListTest, LockArithmetic) {
    struct Case {
        int levelNumber, lockCity;  // stored before the list opens
        int lockAfter, opened;      // "lockCity" afterwards, levels 2.. opened
    };
    const Case cases[] = {
        {0, 0, 0, 0},     // empty store
        {1, 0, 1, 0},     // level 1 only
        {7, 3, 7, 6},     // raised to the level: levels 2..7
        {4, 9, 9, 8},     // went back to an earlier level: the mark stays
        {35, 0, 35, 34},  // the whole list
        {0, 60, 60, 34},  // beyond the list: everything, no overrun
        {0, -5, 0, 0},    // a negative mark is raised to the stored level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.levelNumber << "/" << c.lockCity);
        setKey(k::kLevelNumber, c.levelNumber);
        setKey(k::kLockCity, c.lockCity);
        openLevelList();
        EXPECT_EQ(key(k::kLockCity), c.lockAfter);
        EXPECT_EQ(openedLevels(), c.opened);
        EXPECT_TRUE(buttonOf("Level1Btn").interactable);
    }
}

TEST_F(LevelListTest, TheListOpensOnlyWhenFirstShown) {
    openMenu();
    setKey(k::kLevelNumber, 5);  // a win stored after the menu came up
    press("PlayBtn");
    press("CarSelectBtn");
    EXPECT_EQ(key(k::kLockCity), 5);
    EXPECT_TRUE(buttonOf("Level5Btn").interactable);
}

TEST_F(LevelListTest, LevelOperationsStoreTheirNumberOnly) {
    openLevelList();
    auto& list = component<game::LevelSelection>("LevelCanvas");
    const auto* type = eng().registry().find("LevelSelection");
    ASSERT_NE(type, nullptr);
    for (int n = 1; n <= 35; ++n) {
        const auto* op = type->findOperation("Level" + std::to_string(n));
        ASSERT_NE(op, nullptr) << n;
        op->call(list, "");
        EXPECT_EQ(key(k::kLevelNumber), n);
    }
    eng().audio().clearPlayLog();
    list.Level<12>();
    list.Level<12>();
    EXPECT_EQ(key(k::kLevelNumber), 12);
    EXPECT_EQ(key(k::kLockCity), 0);
    EXPECT_TRUE(eng().audio().playLog().empty());
    eng().runFrame();
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(LevelListTest, EveryLevelButtonStoresItsLevelAndStartsTheGame) {
    openLevelList();
    for (int n = 1; n <= 35; ++n) {
        const auto& entries = buttonOf("Level" + std::to_string(n) + "Btn").onClick.entries;
        ASSERT_EQ(entries.size(), 2u) << n;
        EXPECT_EQ(entries[0].operation, "Level" + std::to_string(n));
        EXPECT_EQ(entries[1].type, "PlayScreen");
        EXPECT_EQ(entries[1].operation, "Game");
    }
}

TEST_F(LevelListTest, HelpToggleFlipsEachTextOfAMixedGroup) {
    ASSERT_TRUE(loadSceneJson(R"({"objects": [
        {"id": "a", "name": "A", "active": false},
        {"id": "b", "name": "B"},
        {"id": "c", "name": "C", "active": false},
        {"id": "q", "name": "Help", "components": [
            {"type": "QuestionMark", "Cartxt": ["a", "b", "c"]}]}]})"));
    component<game::QuestionMark>("Help").CarText();
    EXPECT_TRUE(active("A"));
    EXPECT_FALSE(active("B"));
    EXPECT_TRUE(active("C"));
}

}  // namespace
}  // namespace menu_test

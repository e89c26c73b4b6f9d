// The keys the level reports name: each way into a level stores the mode and level played.
#include "game/menu/play.h"
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {

namespace k = game::keys;

class ReportedLevelTest : public MenuTest {};

TEST_F(ReportedLevelTest, EachWayIntoALevelStoresItsModeAndLevelIndex) {
    struct Case {
        const char* screenButton;  // opens the screen
        const char* levelButton;   // starts the level
        int mode, level;           // stored "Mode" and "level"
    };
    const Case cases[] = {
        {"PlayBtn", "Level7Btn", 0, 6},     // level list: passenger mode, level 7
        {"ModesBtn", "FreeModeBtn", 1, 0},  // free driving
        {"PlayBtn", "Level1Btn", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelButton);
        eng().settings().setInt(k::kLevelNumber, 7);  // level 7 open in the list
        eng().settings().setInt(k::kMode, 5);
        eng().settings().setInt(k::kLevel, 30);
        openMenu();
        press(c.screenButton);
        if (std::string(c.screenButton) == "PlayBtn") press("CarSelectBtn");
        press(c.levelButton);
        EXPECT_EQ(key(k::kMode), c.mode);
        EXPECT_EQ(key(k::kLevel), c.level);
    }
}

TEST_F(ReportedLevelTest, EnvironmentLevelsStoreFreeModeAndTheirIndex) {
    openMenu();
    press("ModesBtn");
    auto& screen = component<game::play>("EnvCanvas");
    screen.level9();  // the desert's fourth
    EXPECT_EQ(key(k::kMode), 1);
    EXPECT_EQ(key(k::kLevel), 3);
    screen.level11();  // the forest's first
    EXPECT_EQ(key(k::kLevel), 0);
}

}  // namespace menu_test

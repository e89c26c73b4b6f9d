// play — environment levels, free mode and the colour preview of the environment screen.
#include "game/menu/play.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/menu/level_locks.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"
#include "game/state/sound.h"

namespace game {

namespace {

constexpr int kBlackCode = 2;  // the colour stored when none was ever chosen

// The extra-colour key of each code; code 2 (black) has none.
const char* extraKeyOf(int code) {
    switch (code) {
        case 1:
            return keys::kBlueExtra;
        case 3:
            return keys::kRedExtra;
        case 4:
            return keys::kSilverExtra;
        case 5:
            return keys::kBrownExtra;
        default:
            return nullptr;
    }
}

// What the level reports name: free mode and the environment level's index.
void storeReportedLevel(engine::SettingsStore& store, int index) {
    // Both ways into the game from this screen, chooseLevel and FreeMode, report through here.
    // LevelSelection writes the same two keys with the passenger mode, so the last choice wins.
    store.setInt(keys::kMode, keys::kModeFree);
    store.setInt(keys::kLevel, index);
}

}  // namespace

void play::start() {
    log().info("in there");
    setActive(select, false);
    // Each environment has its own mark. With the mark at 1 and a stored city level of 3, the mark
    // becomes 3 and entries 0 and 1 open, the buttons of levels 2 and 3. LevelSelection::start
    // also raises kLockCity, from kLevelNumber, so a level chosen in that list opens city buttons
    // here as well.
    openUnlockedLevels(settings(), keys::kLockCity, keys::kLevelCity, Citylevelbtn, Citylockbtn);
    openUnlockedLevels(settings(), keys::kLockDesert, keys::kLevelDesert, Desertlevelbtn,
                       Desertlockbtn);
    openUnlockedLevels(settings(), keys::kLockForest, keys::kLevelForest, Forestlevelbtn,
                       Forestlockbtn);
    ColorFunction();
}

void play::click() {
    playIfSoundOn(settings(), button);
}

// ---- levels ---------------------------------------------------------------------------------

void play::chooseLevel(const char* key, int level) {
    click();
    // `key` picks the environment, and `level` counts from 1 within it, while the reported index
    // counts from 0: level8 stores 3 under kLevelDesert and reports 2. The other environments'
    // levels and kEnv keep their values; the tabs write kEnv.
    settings().setInt(key, level);
    storeReportedLevel(settings(), level - 1);
    scenes().loadScene("Game");
    // The scene switch happens at the end of the frame; until then the loading canvas shows.
    enableCanvas(loadingCanvas, true);
}

// The level operations run through three environments of five levels: 1 to 5 are city, 6 to 10
// desert, 11 to 15 forest. Operation n stores (n - 1) % 5 + 1, so level12 gives 11 % 5 + 1 = 2.
void play::level1() {
    chooseLevel(keys::kLevelCity, 1);
}
void play::level2() {
    chooseLevel(keys::kLevelCity, 2);
}
void play::level3() {
    chooseLevel(keys::kLevelCity, 3);
}
void play::level4() {
    chooseLevel(keys::kLevelCity, 4);
}
void play::level5() {
    chooseLevel(keys::kLevelCity, 5);
}
void play::level6() {
    chooseLevel(keys::kLevelDesert, 1);
}
void play::level7() {
    chooseLevel(keys::kLevelDesert, 2);
}
void play::level8() {
    chooseLevel(keys::kLevelDesert, 3);
}
void play::level9() {
    chooseLevel(keys::kLevelDesert, 4);
}
void play::level10() {
    chooseLevel(keys::kLevelDesert, 5);
}
void play::level11() {
    chooseLevel(keys::kLevelForest, 1);
}
void play::level12() {
    chooseLevel(keys::kLevelForest, 2);
}
void play::level13() {
    chooseLevel(keys::kLevelForest, 3);
}
void play::level14() {
    chooseLevel(keys::kLevelForest, 4);
}
void play::level15() {
    chooseLevel(keys::kLevelForest, 5);
}

void play::FreeMode() {
    click();
    // All three levels go to 0, so none chosen earlier carries over. The lock marks are not
    // touched, and openUnlockedLevels only raises them, so opened levels stay open.
    settings().setInt(keys::kLevelCity, 0);
    settings().setInt(keys::kLevelDesert, 0);
    settings().setInt(keys::kLevelForest, 0);
    storeReportedLevel(settings(), 0);
    scenes().loadScene("Game");
    enableCanvas(loadingCanvas, true);
}

// ---- environment tabs -----------------------------------------------------------------------

void play::storeEnvironment(Environment env) {
    click();
    // Stores the environment only; LevelSelection::chooseLevel overwrites this key with None when
    // a numbered level is picked.
    settings().setInt(keys::kEnv, codeOf(env));
}

void play::CityTab() {
    storeEnvironment(Environment::City);
}
void play::DesertTab() {
    storeEnvironment(Environment::Desert);
}
void play::ForestTab() {
    storeEnvironment(Environment::Forest);
}

// ---- colours --------------------------------------------------------------------------------

void play::showModel(engine::SceneObject* model) {
    showOnly({Cblack, cblue, cwhite, csilver, cred}, model);
}

void play::showPage(engine::SceneObject* page) {
    showOnly({Cblackpic, cwhitepic, credpic, csilverpic, cbluepic}, page);
}

// Code → model and page, codes 1..5; null outside.
static engine::SceneObject* modelOf(const play& p, int code) {
    // Position is code minus 1, so the order must follow the stored colour codes, not the pager's
    // order: code 1 gives cwhite, code 2 Cblack, code 5 cblue.
    const std::array<engine::SceneObject*, 5> models{p.cwhite, p.Cblack, p.cred, p.csilver,
                                                     p.cblue};
    return code >= 1 && code <= 5 ? models[static_cast<size_t>(code - 1)] : nullptr;
}

static engine::SceneObject* pageOf(const play& p, int code) {
    // Kept in the same order as modelOf, so one code picks a matching model and page.
    const std::array<engine::SceneObject*, 5> pages{p.cwhitepic, p.Cblackpic, p.credpic,
                                                    p.csilverpic, p.cbluepic};
    return code >= 1 && code <= 5 ? pages[static_cast<size_t>(code - 1)] : nullptr;
}

void play::ColorFunction() {
    int code = settings().getInt(keys::kCarColor);
    // 0 means no colour is stored yet; black is written back as well as shown, so later readers
    // find 2.
    if (code == 0) {
        settings().setInt(keys::kCarColor, kBlackCode);
        code = kBlackCode;
    }
    // An unknown code leaves the current model and page alone; passing null on would switch all of
    // them off.
    if (code < 1 || code > 5) return;
    showModel(modelOf(*this, code));
    showPage(pageOf(*this, code));
}

void play::AnClrFunc() {}

// A regular colour counts at once: the code goes into kCarColor and select comes on. The picture
// page stays where the pager left it.
void play::pickRegular(int code) {
    click();
    showModel(modelOf(*this, code));
    settings().setInt(keys::kCarColor, code);
    setActive(select, true);
}

// Previews an extra colour without writing kCarColor, so ColorFunction still brings back the last
// regular one. `code` must be 1, 3, 4 or 5, since extraKeyOf has no key for the rest.
void play::pickExtra(int code) {
    click();
    showModel(modelOf(*this, code));
    setActive(select, false);
    const char* own = extraKeyOf(code);
    settings().setInt(own, 1);
    // Resets the other extras, except one holding 2. Picking blue with red at 2 and silver at 1
    // leaves blue 1, red 2, silver 0 and brown 0. Comparing pointers is enough, as both keys come
    // from extraKeyOf.
    for (int other : {1, 3, 4, 5}) {
        const char* key = extraKeyOf(other);
        if (key == own || settings().getInt(key) == 2) continue;
        settings().setInt(key, 0);
    }
}

void play::Blue() {
    pickRegular(1);
}
void play::black() {
    pickRegular(2);
}
void play::red() {
    pickRegular(3);
}
void play::Silver() {
    pickRegular(4);
}
void play::Brown() {
    pickRegular(5);
}
void play::BlueExtra() {
    pickExtra(1);
}
void play::redExtra() {
    pickExtra(3);
}
void play::SilverExtra() {
    pickExtra(4);
}
void play::BrownExtra() {
    pickExtra(5);
}

// ---- pager ----------------------------------------------------------------------------------

void play::left() {
    log().info("left func");
    setActive(select, false);
    click();
    // Paging order differs from code order: Cblackpic, code 2, comes first. Only the page moves;
    // the model and kCarColor stay until a colour is picked.
    const std::array<engine::SceneObject*, 5> order{Cblackpic, cwhitepic, credpic, csilverpic,
                                                    cbluepic};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        if (activeInScene(order[i])) {
            showPage(order[i + 1]);
            // Without this return the next pass would test the page just switched on and could run
            // through to the last one.
            return;
        }
}

void play::Right() {
    log().info("right func");
    setActive(select, false);
    click();
    const std::array<engine::SceneObject*, 5> order{Cblackpic, cwhitepic, credpic, csilverpic,
                                                    cbluepic};
    // Starts at 1 because the first page has none before it; from credpic, i is 2 and cwhitepic is
    // shown.
    for (size_t i = 1; i < order.size(); ++i)
        if (activeInScene(order[i])) {
            showPage(order[i - 1]);
            return;
        }
}

void play::describe(engine::TypeBuilder<play>& type) {
    // A member renamed in C++ must keep its string here, including the differing case of "left"
    // and "Right".
    type.field("button", &play::button)
        .field("loadingCanvas", &play::loadingCanvas)
        .field("Cblack", &play::Cblack)
        .field("cblue", &play::cblue)
        .field("cwhite", &play::cwhite)
        .field("csilver", &play::csilver)
        .field("cred", &play::cred)
        .field("Citylevelbtn", &play::Citylevelbtn)
        .field("Desertlevelbtn", &play::Desertlevelbtn)
        .field("Forestlevelbtn", &play::Forestlevelbtn)
        .field("Citylockbtn", &play::Citylockbtn)
        .field("Desertlockbtn", &play::Desertlockbtn)
        .field("Forestlockbtn", &play::Forestlockbtn)
        .field("select", &play::select)
        .field("Cblackpic", &play::Cblackpic)
        .field("cwhitepic", &play::cwhitepic)
        .field("credpic", &play::credpic)
        .field("csilverpic", &play::csilverpic)
        .field("cbluepic", &play::cbluepic)
        .op("level1", &play::level1)
        .op("level2", &play::level2)
        .op("level3", &play::level3)
        .op("level4", &play::level4)
        .op("level5", &play::level5)
        .op("level6", &play::level6)
        .op("level7", &play::level7)
        .op("level8", &play::level8)
        .op("level9", &play::level9)
        .op("level10", &play::level10)
        .op("level11", &play::level11)
        .op("level12", &play::level12)
        .op("level13", &play::level13)
        .op("level14", &play::level14)
        .op("level15", &play::level15)
        .op("FreeMode", &play::FreeMode)
        .op("Blue", &play::Blue)
        .op("black", &play::black)
        .op("red", &play::red)
        .op("Silver", &play::Silver)
        .op("Brown", &play::Brown)
        .op("BlueExtra", &play::BlueExtra)
        .op("redExtra", &play::redExtra)
        .op("SilverExtra", &play::SilverExtra)
        .op("BrownExtra", &play::BrownExtra)
        .op("left", &play::left)
        .op("Right", &play::Right)
        .op("ColorFunction", &play::ColorFunction)
        .op("AnClrFunc", &play::AnClrFunc)
        // The environment tabs.
        .op("CityTab", &play::CityTab)
        .op("DesertTab", &play::DesertTab)
        .op("ForestTab", &play::ForestTab);
}

}  // namespace game

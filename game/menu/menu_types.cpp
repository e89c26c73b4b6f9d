// menu_types — registers the front end's behaviours under the names the menu scene binds.
#include <string>
#include <utility>

#include "engine/core/reflection.h"
#include "game/game_types.h"
#include "game/menu/back_audio.h"
#include "game/menu/black_anim.h"
#include "game/menu/bus_rota.h"
#include "game/menu/bus_selection.h"
#include "game/menu/canvas_on_show.h"
#include "game/menu/car_roat.h"
#include "game/menu/game_sound.h"
#include "game/menu/level_selection.h"
#include "game/menu/overlay_fade.h"
#include "game/menu/page_switch.h"
#include "game/menu/play.h"
#include "game/menu/play_screen.h"
#include "game/menu/question_mark.h"
#include "game/menu/start_sound.h"
#include "game/menu/truck_selection.h"

namespace game {

namespace {

template <size_t... I>
void registerLevelOps(engine::TypeBuilder<LevelSelection>& type, std::index_sequence<I...>) {
    (type.op("Level" + std::to_string(I + 1), &LevelSelection::Level<static_cast<int>(I + 1)>),
     ...);
}

void registerMainMenu(engine::Registry& registry) {
    registry.component<PlayScreen>("PlayScreen")
        .field("StartCanvas", &PlayScreen::StartCanvas)
        .field("LevelCanvas", &PlayScreen::LevelCanvas)
        .field("QuitCanvas", &PlayScreen::QuitCanvas)
        .field("LoadingCanvas", &PlayScreen::LoadingCanvas)
        .field("TruckCanvas", &PlayScreen::TruckCanvas)
        .field("ShopCanvas", &PlayScreen::ShopCanvas)
        .field("EnvCanvas", &PlayScreen::EnvCanvas)
        .field("button", &PlayScreen::button)
        .field("soundon", &PlayScreen::soundon)
        .field("soundoff", &PlayScreen::soundoff)
        .op("YesBtn", &PlayScreen::YesBtn)
        .op("NoBtn", &PlayScreen::NoBtn)
        .op("play", &PlayScreen::play)
        .op("TruckbackBtn", &PlayScreen::TruckbackBtn)
        .op("Select", &PlayScreen::Select)
        .op("LevelbackBtn", &PlayScreen::LevelbackBtn)
        .op("Shop", &PlayScreen::Shop)
        .op("ShopBack", &PlayScreen::ShopBack)
        .op("Game", &PlayScreen::Game)
        .op("Rate", &PlayScreen::Rate)
        .op("MoreGames", &PlayScreen::MoreGames)
        .op("soud", &PlayScreen::soud)
        .sequence("loading", &PlayScreen::loading);
    registry.component<BackAudio>("BackAudio").field("au", &BackAudio::au);
    registry.component<StartSound>("StartSound");
    registry.component<GameSound>("GameSound")
        .field("otherClip1", &GameSound::otherClip1)
        .field("otherClip2", &GameSound::otherClip2)
        .field("otherClip3", &GameSound::otherClip3)
        .op("SoundBtn", &GameSound::SoundBtn);
}

void registerEnvironmentScreen(engine::Registry& registry) {
    registry.component<play>("play")
        .field("button", &play::button)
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
        // Our additions: the environment tabs.
        .op("CityTab", &play::CityTab)
        .op("DesertTab", &play::DesertTab)
        .op("ForestTab", &play::ForestTab);
}

void registerChoosers(engine::Registry& registry) {
    auto levels = registry.component<LevelSelection>("LevelSelection")
                      .field("levelbtn", &LevelSelection::levelbtn)
                      .field("lockbtn", &LevelSelection::lockbtn);
    registerLevelOps(levels, std::make_index_sequence<LevelSelection::kLevelCount>{});
    registry.component<QuestionMark>("QuestionMark")
        .field("Playtxt", &QuestionMark::Playtxt)
        .field("Cartxt", &QuestionMark::Cartxt)
        .field("Envtxt", &QuestionMark::Envtxt)
        .field("Modetxt", &QuestionMark::Modetxt)
        .op("PlayText", &QuestionMark::PlayText)
        .op("CarText", &QuestionMark::CarText)
        .op("EnvText", &QuestionMark::EnvText)
        .op("Modetext", &QuestionMark::Modetext);
    registry.component<Bus_Selection>("Bus_Selection")
        .field("bus", &Bus_Selection::bus)
        .field("button", &Bus_Selection::button)
        .field("LevelCanvas", &Bus_Selection::LevelCanvas)
        .field("TruckCanvas", &Bus_Selection::TruckCanvas)
        .field("leftbtn", &Bus_Selection::leftbtn)
        .field("rightbtn", &Bus_Selection::rightbtn)
        .op("left", &Bus_Selection::left)
        .op("Right", &Bus_Selection::Right)
        .op("BusSelect", &Bus_Selection::BusSelect);
    registry.component<TruckSelection>("TruckSelection")
        .field("Jeep", &TruckSelection::Jeep)
        .field("SUV", &TruckSelection::SUV)
        .field("Prado", &TruckSelection::Prado)
        .field("RangeRover", &TruckSelection::RangeRover)
        .field("button", &TruckSelection::button)
        .field("leftbtn", &TruckSelection::leftbtn)
        .field("rightbtn", &TruckSelection::rightbtn)
        .field("SelectBtn", &TruckSelection::SelectBtn)
        .field("AdPan", &TruckSelection::AdPan)
        .field("Watchtext", &TruckSelection::Watchtext)
        .op("left", &TruckSelection::left)
        .op("Right", &TruckSelection::Right)
        .op("BusSelect", &TruckSelection::BusSelect)
        .op("OfferUnlockVideo", &TruckSelection::OfferUnlockVideo);
    registry.component<CarRoat>("CarRoat");
    registry.component<Bus_Rota>("Bus_Rota");
}

void registerScreenHelpers(engine::Registry& registry) {
    registry.component<BlackAnim>("BlackAnim").field("blacky", &BlackAnim::blacky);
    // Our own helpers for the scene data.
    registry.component<OverlayFade>("OverlayFade").field("fadeSeconds", &OverlayFade::fadeSeconds);
    registry.component<PageSwitch>("PageSwitch")
        .field("open", &PageSwitch::open)
        .field("close", &PageSwitch::close)
        .op("Switch", &PageSwitch::Switch);
    registry.component<CanvasOnShow>("CanvasOnShow");
}

}  // namespace

void registerMenuTypes(engine::Registry& registry) {
    registerMainMenu(registry);
    registerEnvironmentScreen(registry);
    registerChoosers(registry);
    registerScreenHelpers(registry);
}

}  // namespace game

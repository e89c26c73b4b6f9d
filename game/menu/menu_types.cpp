// menu_types — registers the front end's behaviours under the names the menu scene binds.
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
#include "game/menu/loading_progress.h"
#include "game/menu/options_menu.h"
#include "game/menu/overlay_fade.h"
#include "game/menu/page_switch.h"
#include "game/menu/play.h"
#include "game/menu/play_screen.h"
#include "game/menu/question_mark.h"
#include "game/menu/start_sound.h"
#include "game/menu/truck_selection.h"

namespace game {

// The scene finds a behaviour by its string, so renaming a class must leave the string as it is,
// odd spellings such as "play" and "CarRoat" included.
void registerMenuTypes(engine::Registry& registry) {
    registry.component<PlayScreen>("PlayScreen");
    registry.component<BackAudio>("BackAudio");
    registry.component<StartSound>("StartSound");
    registry.component<LoadingProgress>("LoadingProgress");
    registry.component<GameSound>("GameSound");
    registry.component<play>("play");
    registry.component<LevelSelection>("LevelSelection");
    registry.component<QuestionMark>("QuestionMark");
    registry.component<Bus_Selection>("Bus_Selection");
    registry.component<TruckSelection>("TruckSelection");
    registry.component<CarRoat>("CarRoat");
    registry.component<Bus_Rota>("Bus_Rota");
    // BlackAnim only sets and clears the animator's "show" parameter; OverlayFade, registered
    // next, turns it into the image's alpha, so the fade needs both.
    registry.component<BlackAnim>("BlackAnim");
    registry.component<OverlayFade>("OverlayFade");
    registry.component<PageSwitch>("PageSwitch");
    // Counterpart of Bus_Selection: BusSelect disables the vehicle page's canvas component, and
    // this one turns it on again when the page's object is next enabled.
    registry.component<CanvasOnShow>("CanvasOnShow");
    registry.component<OptionsMenu>("OptionsMenu");
}

}  // namespace game

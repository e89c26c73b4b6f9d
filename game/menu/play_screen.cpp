// play_screen — page transitions of the main menu; the table of pages is its whole state.
#include "game/menu/play_screen.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"
#include "game/state/sound.h"
#include "game/state/store_addresses.h"

namespace game {

// Switches the menu between seven canvases by setting each one's scene object on or off, so the
// visible page is the only navigation state. Most button operations touch just the page they leave
// and the page they enter, and so rely on the rest being hidden already; start, NoBtn and the
// escape key set all seven. The stored kSoundOnOff flag is shared by awake, which applies it to
// the audio, showSoundIcon, which picks the icon, and soud, which flips it. The flag is inverted:
// 0 means sound on, 1 means sound off.
void PlayScreen::awake() {
    const int sound = settings().getInt(keys::kSoundOnOff);
    if (sound == 1) engine().audio().setPaused(true);
    if (sound == 0) engine().audio().setPaused(false);
}

// Sets every page explicitly, so the menu opens on StartCanvas whatever visibility the scene data
// saved for the canvases.
void PlayScreen::start() {
    showSoundIcon();
    showCanvas(StartCanvas, true);
    showCanvas(LevelCanvas, false);
    showCanvas(QuitCanvas, false);
    showCanvas(TruckCanvas, false);
    showCanvas(LoadingCanvas, false);
    showCanvas(ShopCanvas, false);
    showCanvas(EnvCanvas, false);
}

void PlayScreen::update() {
    // Every call below sets a fixed state rather than toggling, so running the switch again on a
    // later update changes nothing.
    if (!input().getKey("escape")) return;
    showCanvas(QuitCanvas, true);
    showCanvas(LoadingCanvas, false);
    showCanvas(StartCanvas, false);
    showCanvas(LevelCanvas, false);
    showCanvas(TruckCanvas, false);
    showCanvas(ShopCanvas, false);
    showCanvas(EnvCanvas, false);
}

void PlayScreen::click() {
    playIfSoundOn(settings(), button);
}

// A stored value other than 0 or 1 leaves both icons as the scene data has them, just as awake
// then leaves the audio pause untouched.
void PlayScreen::showSoundIcon() {
    const int sound = settings().getInt(keys::kSoundOnOff);
    if (sound == 0) {
        setActive(soundon, true);
        setActive(soundoff, false);
    } else if (sound == 1) {
        setActive(soundon, false);
        setActive(soundoff, true);
    }
}

void PlayScreen::YesBtn() {
    click();
    app().quit();
}

// The quit page can be opened from any page, and the page it replaced is not remembered. No
// therefore leads to StartCanvas even if escape was pressed on, say, LevelCanvas.
void PlayScreen::NoBtn() {
    click();
    showCanvas(StartCanvas, true);
    showCanvas(LoadingCanvas, false);
    showCanvas(LevelCanvas, false);
    showCanvas(QuitCanvas, false);
    showCanvas(TruckCanvas, false);
    showCanvas(ShopCanvas, false);
    showCanvas(EnvCanvas, false);
}

// Switches two canvases only; a page added to the menu must be hidden before this runs or it stays
// visible beside TruckCanvas.
void PlayScreen::play() {
    click();
    showCanvas(TruckCanvas, true);
    showCanvas(StartCanvas, false);
}

void PlayScreen::TruckbackBtn() {
    click();
    showCanvas(StartCanvas, true);
    showCanvas(TruckCanvas, false);
}

void PlayScreen::Select() {
    click();
    showCanvas(LevelCanvas, true);
    showCanvas(TruckCanvas, false);
}

void PlayScreen::LevelbackBtn() {
    click();
    showCanvas(TruckCanvas, true);
    showCanvas(LevelCanvas, false);
}

void PlayScreen::Shop() {
    showCanvas(ShopCanvas, true);
    showCanvas(LevelCanvas, false);
    showCanvas(QuitCanvas, false);
    showCanvas(TruckCanvas, false);
    showCanvas(LoadingCanvas, false);
    showCanvas(StartCanvas, false);
}

void PlayScreen::ShopBack() {
    showCanvas(StartCanvas, true);
    showCanvas(ShopCanvas, false);
}

void PlayScreen::Game() {
    showCanvas(LoadingCanvas, true);
    // The string must match the name given to sequence() in describe; renaming one without the
    // other breaks the start of the level.
    startSequence("loading");
}

engine::Sequence PlayScreen::loading() {
    showCanvas(LoadingCanvas, true);
    // Suspends only this sequence, so the menu keeps updating and the loading page stays drawn
    // until the scene change.
    co_await engine::WaitForSeconds{kLoadingGameSeconds};
    scenes().loadScene("Game");
}

void PlayScreen::Rate() {
    click();
    app().openUrl(addresses::kGameStorePage);
}

void PlayScreen::MoreGames() {
    click();
    app().openUrl(addresses::kDeveloperPage);
}

// The flag is read once, so one press takes one branch: stored 0 pauses the audio and stores 1,
// and the next press finds 1 and goes back to 0. The click is played directly instead of through
// click(), because the sound rule would still see the old value 1 when sound is being switched on.
void PlayScreen::soud() {
    const int sound = settings().getInt(keys::kSoundOnOff);
    if (sound == 0) {
        if (button) button->play();
        setActive(soundon, false);
        setActive(soundoff, true);
        engine().audio().setPaused(true);
        settings().setInt(keys::kSoundOnOff, 1);
    } else if (sound == 1) {
        if (button) button->play();
        setActive(soundon, true);
        setActive(soundoff, false);
        engine().audio().setPaused(false);
        settings().setInt(keys::kSoundOnOff, 0);
    }
}

// The strings are the contract with the scene data, so a member can be renamed in C++ but its
// string, "soud" included, has to stay as the data spells it.
void PlayScreen::describe(engine::TypeBuilder<PlayScreen>& type) {
    type.field("StartCanvas", &PlayScreen::StartCanvas)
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
}

}  // namespace game

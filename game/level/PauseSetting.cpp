// PauseSetting — pause and level-end navigation; see the header.
#include "game/level/PauseSetting.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/level/Player.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"
#include "game/state/sound.h"
#include "game/state/store_addresses.h"

namespace game {

// Drives the level's menus through the global time scale, the global audio pause and canvas
// switches. awake applies the sound setting and start restores full speed; pausing then freezes
// both time and audio, and Resume or NoBtn releases them at the scale playTimeScale picks. Every
// way out of the level ends in loadAfterRealWait, which loads a scene by build index.
void PauseSetting::awake() {
    setAudioPaused(!soundOn(settings()));
}

// NextLevel leaves the time scale as it finds it, so this reset brings the reloaded level to full
// speed.
void PauseSetting::start() {
    time().timeScale = 1.0;
}

void PauseSetting::update() {
    if (input().getKeyDown("p")) pause();
    // The back key freezes the level under the quit confirmation for as long as it is held.
    if (!input().getKey("escape")) return;
    // Set again on each frame the key is held; unlike pause, this leaves the audio alone.
    time().timeScale = kFrozenTimeScale;
    setActive(QuitCanvas, true);
}

void PauseSetting::pause() {
    // Returns before the click, so a refused pause changes nothing and makes no sound.
    if (endPanelShown()) return;
    click();
    setAudioPaused(true);
    time().timeScale = kFrozenTimeScale;
    setActive(pauseCanvas, true);
}

void PauseSetting::Resume() {
    click();
    // Running again whatever the sound setting says; only a scene's creation applies it.
    setAudioPaused(false);
    time().timeScale = playTimeScale();
    setActive(ControlsCanvas, true);
    setActive(pauseCanvas, false);
}

void PauseSetting::Restart() {
    click();
    time().timeScale = 1.0;
    setActive(loadingCanvas, true);
    reloadLevel();
}

void PauseSetting::MainMenu() {
    leaveForMainMenu();
}

void PauseSetting::YesBtn() {
    leaveForMainMenu();
}

void PauseSetting::NoBtn() {
    click();
    setAudioPaused(false);
    // With an end panel up this is Player::kEndPanelTimeScale, otherwise 1.
    time().timeScale = playTimeScale();
    setActive(QuitCanvas, false);
    setActive(ControlsCanvas, true);
}

void PauseSetting::NextLevel() {
    const int32_t current = settings().getInt(keys::kLevelNumber);
    // The stored number stops at 35: 34 becomes 35, and 35 stays, so the same number is loaded
    // again.
    if (current <= 34) settings().setInt(keys::kLevelNumber, current + 1);
    setActive(loadingCanvas, true);
    reloadLevel();
}

void PauseSetting::Rate() {
    click();
    app().openUrl(addresses::kGameStorePage);
}

void PauseSetting::click() {
    playIfSoundOn(settings(), button);
}

bool PauseSetting::endPanelShown() const {
    return activeInScene(EndingCanvas);
}

double PauseSetting::playTimeScale() const {
    return endPanelShown() ? Player::kEndPanelTimeScale : 1.0;
}

void PauseSetting::setAudioPaused(bool paused) {
    engine().audio().setPaused(paused);
}

// Shared by MainMenu and YesBtn. Audio and time are released before the wait, so neither stays
// frozen behind the loading screen.
void PauseSetting::leaveForMainMenu() {
    click();
    setAudioPaused(false);
    time().timeScale = 1.0;
    setActive(loadingCanvas, true);
    settings().setInt(keys::kDestroyBackground, 1);
    startSequence(loadAfterRealWait(kMainMenuBuildIndex), "loadAfterRealWait");
}

// Restart and NextLevel both load the active scene again; only the stored level number differs
// between them.
void PauseSetting::reloadLevel() {
    startSequence(loadAfterRealWait(scenes().activeBuildIndex()), "loadAfterRealWait");
}

engine::Sequence PauseSetting::loadAfterRealWait(int buildIndex) {
    co_await engine::WaitForRealSeconds{kLoadingWaitSeconds};
    scenes().loadScene(buildIndex);
}

void PauseSetting::describe(engine::TypeBuilder<PauseSetting>& type) {
    type.field("ControlsCanvas", &PauseSetting::ControlsCanvas)
        .field("pauseCanvas", &PauseSetting::pauseCanvas)
        .field("QuitCanvas", &PauseSetting::QuitCanvas)
        .field("loadingCanvas", &PauseSetting::loadingCanvas)
        .field("button", &PauseSetting::button)
        .field("EndingCanvas", &PauseSetting::EndingCanvas)
        .op("pause", &PauseSetting::pause)
        .op("Resume", &PauseSetting::Resume)
        .op("Restart", &PauseSetting::Restart)
        .op("MainMenu", &PauseSetting::MainMenu)
        .op("YesBtn", &PauseSetting::YesBtn)
        .op("NoBtn", &PauseSetting::NoBtn)
        .op("NextLevel", &PauseSetting::NextLevel)
        .op("Rate", &PauseSetting::Rate);
}

}  // namespace game

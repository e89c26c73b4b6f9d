// PauseSetting — the level's pause menu, quit confirmation and level-end navigation.
//
// Switches the level's canvases, freezes and restores game time and the global audio, and
// reloads the level or returns to the main menu after a fixed wait in real time behind the
// loading screen (real time, so the wait also runs while game time is frozen or slowed).
// P opens the pause menu as the on-screen pause button does. While a win or lose panel is up
// nothing opens the pause menu, and closing the quit confirmation gives the end panel back its
// slowed time instead of letting the level run on behind it.
// Reads "SoundOnOff" and "LevelNumber"; writes "LevelNumber" and "DestroyBackground".
// Depends on: settings keys, sound rule, scene manager, application (store page), the
// mission controller (the end panels' time scale).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/ui/canvas.h"

namespace game {

class PauseSetting : public engine::Behaviour {
public:
    // Game time while the pause menu or the quit confirmation is up.
    static constexpr double kFrozenTimeScale = 0.0000001;
    // Real seconds the loading screen shows before a scene change.
    static constexpr double kLoadingWaitSeconds = 5.0;
    static constexpr int kMainMenuBuildIndex = 1;

    void awake() override;
    void start() override;
    void update() override;

    void pause();
    void Resume();
    void Restart();
    void MainMenu();
    void YesBtn();
    void NoBtn();
    void NextLevel();
    void Rate();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<PauseSetting>& type);

    engine::Canvas* ControlsCanvas = nullptr;     // on-screen driving controls
    engine::Canvas* pauseCanvas = nullptr;        // the pause menu
    engine::Canvas* QuitCanvas = nullptr;         // confirmation for leaving the level
    engine::Canvas* loadingCanvas = nullptr;      // loading screen during a scene change
    engine::AudioSource* button = nullptr;        // click sound
    engine::SceneObject* EndingCanvas = nullptr;  // win and lose panels; no pause over them

private:
    void click();
    bool endPanelShown() const;
    double playTimeScale() const;  // the time scale under the menus: end panel or play
    void setAudioPaused(bool paused);
    void leaveForMainMenu();
    void reloadLevel();
    engine::Sequence loadAfterRealWait(int buildIndex);
};

}  // namespace game

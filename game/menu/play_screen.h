// play_screen — the main menu's page switch, sound switch, store links, quit and game start.
//
// Pages are canvases shown and hidden by switching their scene objects. `Game` shows the
// loading page and, 6 seconds of game time later, loads the level scene "Game"; the level to
// play is whatever the level list stored. The back key keeps the quit confirmation in front
// and hides every other page, the environment screen included, so that No returns to the start
// page alone.
// Depends on: engine UI and audio, the settings keys, the sound rule, the store addresses.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/ui/canvas.h"

namespace game {

class PlayScreen : public engine::Behaviour {
public:
    void awake() override;
    void start() override;
    void update() override;

    void YesBtn();
    void NoBtn();
    void play();
    void TruckbackBtn();
    void Select();
    void LevelbackBtn();
    void Shop();
    void ShopBack();
    void Game();
    void Rate();
    void MoreGames();
    void soud();

    engine::Sequence loading();  // started by name from `Game`

    static constexpr double kLoadingGameSeconds = 6.0;  // loading page before "Game" loads

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<PlayScreen>& type);

    engine::Canvas* StartCanvas = nullptr;    // start page: play, shop, sound, rate, more games
    engine::Canvas* LevelCanvas = nullptr;    // level list
    engine::Canvas* QuitCanvas = nullptr;     // confirmation for leaving the app
    engine::Canvas* LoadingCanvas = nullptr;  // loading screen
    engine::Canvas* TruckCanvas = nullptr;    // vehicle choice
    engine::Canvas* ShopCanvas = nullptr;     // shop page
    engine::Canvas* EnvCanvas = nullptr;      // environment screen (opened by its own switch)
    engine::AudioSource* button = nullptr;    // click sound
    engine::SceneObject* soundon = nullptr;   // icon shown while sound is on
    engine::SceneObject* soundoff = nullptr;  // icon shown while sound is off

private:
    void click();
    void showSoundIcon();
};

}  // namespace game

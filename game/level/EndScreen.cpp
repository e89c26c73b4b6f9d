// EndScreen — see the header.
#include "game/level/EndScreen.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/state/sound.h"

namespace game {

// Two routes lead to the main menu, the button and a timed sequence begun in start(). They share
// leaving_, so whichever comes first loads the scene and the other does nothing.
void EndScreen::start() {
    time().timeScale = 1.0;
    startSequence(returnLater(), "returnLater");
}

void EndScreen::MainMenu() {
    // Played before the check, so repeated presses still reach the click sound.
    playIfSoundOn(settings(), button);
    if (leaving_) return;
    leaving_ = true;
    scenes().loadScene(kMainMenuBuildIndex);
}

engine::Sequence EndScreen::returnLater() {
    co_await engine::WaitForRealSeconds{returnAfterSeconds};
    // The button may have been pressed during the wait.
    if (leaving_) co_return;
    leaving_ = true;
    scenes().loadScene(kMainMenuBuildIndex);
}

void EndScreen::describe(engine::TypeBuilder<EndScreen>& type) {
    type.field("returnAfterSeconds", &EndScreen::returnAfterSeconds)
        .field("button", &EndScreen::button)
        .op("MainMenu", &EndScreen::MainMenu);
}

}  // namespace game

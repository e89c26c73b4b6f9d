// EndScreen — the screen after the last numbered level: congratulates the player and returns
// to the main menu, on its button or by itself after a while.
//
// The wait runs in real time, so a time scale left over from the level cannot stretch it.
// Reads "SoundOnOff" for the click. Depends on: scene manager, sound rule.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class EndScreen : public engine::Behaviour {
public:
    static constexpr int kMainMenuBuildIndex = 1;

    void start() override;

    // Leaves for the main menu at once (bound to the screen's button).
    void MainMenu();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<EndScreen>& type);

    float returnAfterSeconds = 8.0f;        // real seconds before the menu comes by itself
    engine::AudioSource* button = nullptr;  // click sound

private:
    engine::Sequence returnLater();

    bool leaving_ = false;  // a return to the menu was already asked for
};

}  // namespace game

// back_audio — keeps the background music on its own object in step with the sound switch.
//
// Every frame: sound on marks the source to play on creation and starts it if it is silent;
// sound off unmarks and stops it, even when something else started it.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class BackAudio : public engine::Behaviour {
public:
    void start() override;
    void update() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<BackAudio>& type);

    engine::AudioSource* au = nullptr;  // the music source on this object, taken at start
};

}  // namespace game

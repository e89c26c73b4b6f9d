// game_sound — the menu's three-track music stepper.
#include "game/menu/game_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace game {

void GameSound::start() {
    auto* source = getComponent<engine::AudioSource>();
    if (!source) return;
    source->clip = otherClip1;
    source->play();
}

void GameSound::SoundBtn() {
    auto* source = getComponent<engine::AudioSource>();
    if (!source) return;
    if (source->clip == otherClip1)
        source->clip = otherClip2;
    else if (source->clip == otherClip2)
        source->clip = otherClip3;
    else if (source->clip == otherClip3)
        source->clip = otherClip1;
    else
        return;
    // The playing voice takes the new clip from its start: the track changes on the button.
    engine().audio().setParams(source->handle(), source->mute ? 0.0f : source->volume,
                               source->pitch, source->loop, source->clip);
}

void GameSound::describe(engine::TypeBuilder<GameSound>& type) {
    type.field("otherClip1", &GameSound::otherClip1)
        .field("otherClip2", &GameSound::otherClip2)
        .field("otherClip3", &GameSound::otherClip3)
        .op("SoundBtn", &GameSound::SoundBtn);
}

}  // namespace game

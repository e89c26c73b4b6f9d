// start_sound — one-shot sound at creation under the sound rule.
#include "game/menu/start_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/state/sound.h"

namespace game {

void StartSound::awake() {
    playIfSoundOn(settings(), getComponent<engine::AudioSource>());
}

}  // namespace game

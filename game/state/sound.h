// sound — the game's one rule for sounds: they play only while "SoundOnOff" reads 0.
//
// "Click" means playing a behaviour's `button` audio source under that rule.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/platform/settings_store.h"
#include "game/state/settings_keys.h"

namespace game {

inline bool soundOn(const engine::SettingsStore& settings) {
    return settings.getInt(keys::kSoundOnOff) == 0;
}

// Plays `source` if sound is on; a missing source plays nothing.
inline void playIfSoundOn(const engine::SettingsStore& settings, engine::AudioSource* source) {
    if (source && soundOn(settings)) source->play();
}

}  // namespace game

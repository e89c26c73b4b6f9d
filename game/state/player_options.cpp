/*
 * Copies the player's stored options from the settings store into the engine's mixer and window;
 * nothing is written back.
 */
#include "game/state/player_options.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/state/settings_keys.h"

namespace game {

float storedVolume(const engine::SettingsStore& settings, const char* key) {
    // An absent key reads 0, so without this test a fresh store would mute the game.
    if (!settings.hasKey(key)) return 1.0f;
    const float v = settings.getFloat(key);
    // NaN would pass through the clamp, so it is caught first; 1.7 becomes 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

bool storedFullscreen(const engine::SettingsStore& settings) {
    return settings.getInt(keys::kFullScreen) == 1;
}

void applyPlayerOptions(engine::Engine& engine) {
    const engine::SettingsStore& settings = engine.settings();
    engine.audio().setChannelVolume(engine::AudioChannel::Music,
                                    storedVolume(settings, keys::kMusicVolume));
    engine.audio().setChannelVolume(engine::AudioChannel::Sound,
                                    storedVolume(settings, keys::kSoundVolume));
    engine.app().setFullscreen(storedFullscreen(settings));
}

}  // namespace game

// player_options — the options a player sets on the options page, kept in the settings store.
//
// Owns: reading and applying the music and sound volumes ("MusicVolume", "SoundVolume",
// floats from 0 to 1) and the window mode ("FullScreen", 1 for full screen).
// Depends on: the engine's audio system, application and settings store.
//
// A volume that was never stored plays at full volume: the consent panel writes 1.0 on the
// first launch, and a store from before the options existed holds no value at all.
#pragma once

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace game {

float storedVolume(const engine::SettingsStore& settings, const char* key);
bool storedFullscreen(const engine::SettingsStore& settings);

// Hands the stored volumes to the mixer and the stored window mode to the window.
void applyPlayerOptions(engine::Engine& engine);

}  // namespace game

// sound_rule — whether the vehicle package may make sound, decided by the game.
//
// The package knows no settings key: the game installs its rule once at set-up, and every
// vehicle asks it each frame. Without an installed rule vehicles make sound.
// Depends on: engine core (engine systems).
#pragma once

#include <functional>

#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

namespace vehicle {

class SoundRule : public engine::EngineSystem {
public:
    explicit SoundRule(std::function<bool()> allowed) : allowed_(std::move(allowed)) {}

    bool allowed() const { return !allowed_ || allowed_(); }

private:
    std::function<bool()> allowed_;  // the game's rule; empty allows every sound
};

// Installs (or replaces) the rule the engine's vehicles follow.
void installSoundRule(engine::Engine& engine, std::function<bool()> allowed);
// The installed rule's answer; true when none is installed.
bool soundAllowed(const engine::Engine& engine);

}  // namespace vehicle

/*
 * Keeps the rule as an engine system, so each engine has its own; installing again overwrites the
 * existing object instead of adding a second.
 */
#include "vehicle/sound_rule.h"

#include "engine/core/engine.h"

namespace vehicle {

void installSoundRule(engine::Engine& engine, std::function<bool()> allowed) {
    if (SoundRule* rule = engine.system<SoundRule>()) {
        *rule = SoundRule(std::move(allowed));
        return;
    }
    engine.addSystem(std::make_unique<SoundRule>(std::move(allowed)));
}

bool soundAllowed(const engine::Engine& engine) {
    const SoundRule* rule = engine.system<SoundRule>();
    return !rule || rule->allowed();
}

}  // namespace vehicle

// remote_targets — per engine: where the remote texts come from and which live record each
// kind of text is poured into.
//
// The records (the tuning record, the ad settings record, the cross-promotion dealer) each
// keep their single instance in a static; their layers register a look-up of that instance
// here under the text kind, so RemoteSetup applies a text to "whatever instance is registered
// now" without knowing the record's class. A kind with no look-up, or whose look-up finds no
// instance, has its text skipped with a log line.
// Depends on: engine systems and components; RemoteSetup.h for the kinds.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine_system.h"
#include "services/remote/RemoteSetup.h"

namespace engine {
class Component;
class Engine;
class Registry;
}  // namespace engine

namespace services {

// The build's base address of the remote texts (CMake setting CURBSIDE_REMOTE_BASE).
const char* buildRemoteBase();

class RemoteTargets : public engine::EngineSystem {
public:
    using InstanceLookup = std::function<engine::Component*()>;

    explicit RemoteTargets(std::string baseAddress) : baseAddress_(std::move(baseAddress)) {}

    const std::string& baseAddress() const { return baseAddress_; }

    // Replaces the look-up of `kind`.
    void add(RemoteData kind, InstanceLookup lookup);
    // The live record for `kind`, or null.
    engine::Component* instance(RemoteData kind) const;

private:
    std::string baseAddress_;                // ends with "/"
    std::array<InstanceLookup, 3> lookups_;  // by RemoteData value
};

// Installs the remote configuration on an engine: the base address (`baseOverride` when
// given, else the build's) and the tuning record's look-up.
RemoteTargets& installRemote(engine::Engine& engine,
                             std::optional<std::string> baseOverride = std::nullopt);

// Registers RemoteSetup, GameTunner and their nested records.
void registerRemoteTypes(engine::Registry& registry);

}  // namespace services

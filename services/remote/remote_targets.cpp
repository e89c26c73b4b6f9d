/*
 * Keeps a table of look-up functions indexed by the numeric value of a text kind and puts it on
 * the engine as a system. A look-up runs at every query, so the answer follows whatever the
 * record's static holds at that moment.
 */
#include "services/remote/remote_targets.h"

#include "engine/core/engine.h"
#include "services/remote/GameTunner.h"

namespace services {

namespace {

size_t slotOf(RemoteData kind) {
    return static_cast<size_t>(kind);
}

}  // namespace

const char* buildRemoteBase() {
    return CURBSIDE_REMOTE_BASE;
}

void RemoteTargets::add(RemoteData kind, InstanceLookup lookup) {
    // A kind whose value lies past the table is ignored here, and instance() answers null for it.
    if (slotOf(kind) < lookups_.size()) lookups_[slotOf(kind)] = std::move(lookup);
}

engine::Component* RemoteTargets::instance(RemoteData kind) const {
    if (slotOf(kind) >= lookups_.size() || !lookups_[slotOf(kind)]) return nullptr;
    return lookups_[slotOf(kind)]();
}

RemoteTargets& installRemote(engine::Engine& engine, std::optional<std::string> baseOverride) {
    auto& targets = engine.addSystem(
        std::make_unique<RemoteTargets>(baseOverride ? *baseOverride : buildRemoteBase()));
    targets.add(RemoteData::GameTunner, [] { return GameTunner::Instance; });
    return targets;
}

}  // namespace services

/*
 * Hands a script's timed work to the engine: delayed calls are queued there, and sequences run in
 * its scheduler. Operations and registered sequences are first looked up by name on the
 * behaviour's type, and an unknown name is logged and starts nothing. The behaviour itself keeps
 * only the ids of its sequences.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/scheduler.h"

namespace engine {

Behaviour::~Behaviour() {
    stopAllSequences();
}

void Behaviour::invoke(std::string_view operation, double delaySeconds) {
    const Operation* op = type().findOperation(operation);
    if (!op) {
        log().error("{0}: no operation '{1}' to call later", type().name(), operation);
        return;
    }
    engine().delayedCalls().add(handle(), *op, delaySeconds);
}

SequenceId Behaviour::startSequence(Sequence sequence, std::string name) {
    // The named overload ends up here too, so this check covers both ways of starting.
    if (!object().activeInHierarchy()) {
        log().warning("{0}: sequence '{1}' not started, object '{2}' is inactive", type().name(),
                      name, object().name());
        return {};
    }
    return engine().scheduler().start(std::move(sequence), this, std::move(name));
}

SequenceId Behaviour::startSequence(std::string_view name) {
    const NamedSequence* seq = type().findSequence(name);
    if (!seq) {
        log().error("{0}: no sequence named '{1}'", type().name(), name);
        return {};
    }
    return startSequence(seq->make(*this), std::string(name));
}

void Behaviour::stopSequence(SequenceId id) {
    // An id that belongs to another behaviour is ignored.
    if (owns(id)) engine().scheduler().stop(id);
}

void Behaviour::stopSequence(std::string_view name) {
    Scheduler& scheduler = engine().scheduler();
    // Walks a copy, since stopping may lead the scheduler to call forgetSequence and shrink the
    // list. Sequences can share a name, and each match is stopped.
    const std::vector<SequenceId> ids = sequences_;
    for (SequenceId id : ids)
        if (const std::string* n = scheduler.nameOf(id); n && *n == name) scheduler.stop(id);
}

void Behaviour::stopAllSequences() {
    // Returns before engine() is touched, so destroying a behaviour with nothing running does not
    // need the engine.
    if (sequences_.empty()) return;
    Scheduler& scheduler = engine().scheduler();
    const std::vector<SequenceId> ids = sequences_;
    for (SequenceId id : ids)
        scheduler.stop(id);
}

void Behaviour::forgetSequence(SequenceId id) {
    std::erase(sequences_, id);
}

Time& Behaviour::time() const {
    return engine().time();
}
SettingsStore& Behaviour::settings() const {
    return engine().settings();
}
Input& Behaviour::input() const {
    return engine().input();
}
SceneManager& Behaviour::scenes() const {
    return engine().scenes();
}
Application& Behaviour::app() const {
    return engine().app();
}

}  // namespace engine

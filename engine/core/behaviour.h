// behaviour — the base of the game's script components.
//
// Adds to Component what game logic needs: delayed calls by operation name, timed sequences
// (started by coroutine or by registered name, stopped one by one or all at once), and short
// access to the engine's services. Sequences end with the behaviour and when its object is
// deactivated; delayed calls survive both and are dropped only once the behaviour is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {

struct Time;
class SettingsStore;
class Input;
class SceneManager;
class Application;
class Scheduler;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}
    ~Behaviour() override;

    // Calls this behaviour's public operation `operation` after `delaySeconds` of game time.
    void invoke(std::string_view operation, double delaySeconds);

    SequenceId startSequence(Sequence sequence, std::string name = {});
    // Starts a sequence registered under `name` on this behaviour's type.
    SequenceId startSequence(std::string_view name);
    void stopSequence(SequenceId id);
    void stopSequence(std::string_view name);
    void stopAllSequences();
    size_t runningSequences() const { return sequences_.size(); }

    // The engine's services, for brevity in game code.
    Time& time() const;
    SettingsStore& settings() const;
    Input& input() const;
    SceneManager& scenes() const;
    Application& app() const;

private:
    friend class Scheduler;
    void rememberSequence(SequenceId id) { sequences_.push_back(id); }
    void forgetSequence(SequenceId id);
    bool owns(SequenceId id) const {
        for (SequenceId s : sequences_)
            if (s == id) return true;
        return false;
    }

    std::vector<SequenceId> sequences_;  // running sequences started by this behaviour
};

}  // namespace engine

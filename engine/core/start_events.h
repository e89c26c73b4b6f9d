// start_events — raises a scene-wired event list once, a set time after the object starts.
//
// For scene data that must call an operation without a button or a trigger to call it: the
// list is raised `delay` seconds of game time after this behaviour's start.
// Depends on: EventList, the behaviour's delayed steps.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event_list.h"
#include "engine/core/reflection_fwd.h"
#include "engine/core/sequence.h"

namespace engine {

class StartEvents : public Behaviour {
public:
    void start() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<StartEvents>& type);

    float delay = 0.0f;  // game-time seconds after start
    EventList onStart;   // raised once

private:
    Sequence raiseLater();
};

}  // namespace engine

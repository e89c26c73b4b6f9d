// start_events — see the header.
#include "engine/core/start_events.h"

#include "engine/core/reflection.h"

namespace engine {

void StartEvents::start() {
    startSequence(raiseLater());
}

Sequence StartEvents::raiseLater() {
    // A delay of zero or less skips the await, so the list is raised in the sequence's first run,
    // without any suspension.
    if (delay > 0.0f) co_await WaitForSeconds{delay};
    onStart.raise(world());
}

void StartEvents::describe(TypeBuilder<StartEvents>& type) {
    type.field("delay", &StartEvents::delay).field("onStart", &StartEvents::onStart);
}

}  // namespace engine

/*
 * Keeps calls in a min-heap by due time and runs those that game time has reached.
 */
#include "engine/core/delayed_calls.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

void DelayedCalls::add(Handle component, const Operation& operation, double delaySeconds) {
    // A negative delay counts as zero.
    heap_.push_back({time_.time + std::max(0.0, delaySeconds), order_++, time_.frameCount,
                     component, &operation});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void DelayedCalls::runDue() {
    while (!heap_.empty() && heap_.front().due <= time_.time) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const Call call = heap_.back();
        heap_.pop_back();
        // An operation may queue a zero-delay call while this loop runs. Popped again in the same
        // pass, such a call could requeue itself forever, so it waits in held_ until the loop
        // ends.
        if (call.frame == time_.frameCount) {
            held_.push_back(call);
            continue;
        }
        if (Component* target = world_.resolveComponent(call.component))
            call.operation->call(*target, std::string());
    }
    for (const Call& c : held_) {
        heap_.push_back(c);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    held_.clear();
}

}  // namespace engine

// delayed_calls — operations called by name after a delay in game time.
//
// A pending call is never cancelled; it is dropped only when its behaviour has been destroyed
// by the time it is due (the call holds a handle, not a pointer). Calls due in the same frame
// run in the order they were queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

struct Time;
struct Operation;
class World;

class DelayedCalls {
public:
    DelayedCalls(const Time& time, World& world) : time_(time), world_(world) {}

    void add(Handle component, const Operation& operation, double delaySeconds);
    void runDue();
    size_t pending() const { return heap_.size(); }

private:
    struct Call {
        double due;                  // game time
        uint64_t order;              // queue order among equal due times
        uint64_t frame;              // frame queued in; never run in that frame's pass
        Handle component;            // target behaviour
        const Operation* operation;  // reflected operation, lives as long as the registry
    };
    static bool later(const Call& a, const Call& b) {
        return a.due > b.due || (a.due == b.due && a.order > b.order);
    }

    const Time& time_;
    World& world_;
    std::vector<Call> heap_;  // min-heap on (due, order)
    std::vector<Call> held_;  // due, but queued this frame
    uint64_t order_ = 0;
};

}  // namespace engine

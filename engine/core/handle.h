// handle — generation-checked weak references into the world's slot tables.
//
// A handle stays valid as a value after its target is destroyed; resolving it then gives
// null. Delayed calls, running sequences and event lists hold handles, never raw pointers.
#pragma once

#include <cstdint>

namespace engine {

struct Handle {
    uint32_t index = 0;       // slot in the world's table; 0 is never used
    uint32_t generation = 0;  // bumped each time the slot is reused

    explicit operator bool() const { return index != 0; }
    bool operator==(const Handle&) const = default;
};

}  // namespace engine

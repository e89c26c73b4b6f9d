// event_list — a scene-wired list of argument-less (or one-text-argument) callbacks.
//
// Each entry names a target object, a component type on it and one of that type's public
// operations. Raising the list calls the entries in order; an entry whose target is gone is
// skipped with a log line. Buttons' click lists and the services' event lists use it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class World;

struct EventEntry {
    Handle target;           // scene object that carries the component
    std::string type;        // component type name
    std::string operation;   // operation name on that type
    std::string argument;    // text argument, for operations that take one
    std::string targetName;  // kept for the log once the target is gone
};

class EventList {
public:
    std::vector<EventEntry> entries;  // in call order

    void add(EventEntry entry) { entries.push_back(std::move(entry)); }
    void raise(World& world) const;
    bool empty() const { return entries.empty(); }
};

}  // namespace engine

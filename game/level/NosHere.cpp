// NosHere — boost flames; see the header.
#include "game/level/NosHere.h"

#include "engine/core/reflection.h"
#include "game/object_switch.h"

namespace game {

// Switches both flame objects together, so after either call the two share one state; describe
// registers both calls as operations under their own names.
void NosHere::NosOn() {
    setActive(nos1, true);
    setActive(nos2, true);
}

void NosHere::NosOff() {
    setActive(nos1, false);
    setActive(nos2, false);
}

void NosHere::describe(engine::TypeBuilder<NosHere>& type) {
    type.field("nos1", &NosHere::nos1)
        .field("nos2", &NosHere::nos2)
        .op("NosOn", &NosHere::NosOn)
        .op("NosOff", &NosHere::NosOff);
}

}  // namespace game

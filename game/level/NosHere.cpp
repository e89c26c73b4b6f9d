// NosHere — boost flames; see the header.
#include "game/level/NosHere.h"

#include "game/level/scene_switches.h"

namespace game {

void NosHere::NosOn() {
    setActive(nos1, true);
    setActive(nos2, true);
}

void NosHere::NosOff() {
    setActive(nos1, false);
    setActive(nos2, false);
}

}  // namespace game

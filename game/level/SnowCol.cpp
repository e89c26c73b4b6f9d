// SnowCol — snow switched off under cover; see the header.
#include "game/level/SnowCol.h"

#include "engine/physics/collider.h"
#include "game/level/scene_switches.h"

namespace game {

void SnowCol::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag("Player")) setActive(Snow, false);
}

void SnowCol::onTriggerExit(engine::Collider& other) {
    if (other.object().compareTag("Player")) setActive(Snow, true);
}

}  // namespace game

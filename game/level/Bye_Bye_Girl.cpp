// Bye_Bye_Girl — waving passenger; see the header.
#include "game/level/Bye_Bye_Girl.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/scene_tags.h"

namespace game {

// The search runs only once: if it finds nothing, the warning is logged and she never turns, even
// if a vehicle appears later.
void Bye_Bye_Girl::start() {
    player = world().findWithTag(tags::kPlayer);
    if (!player) log().warning("Bye_Bye_Girl: no active object tagged \"Player\"");
}

void Bye_Bye_Girl::update() {
    if (player) object().lookAt(player->position());
}

}  // namespace game

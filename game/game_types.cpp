/*
 * Fills the caller's registry with the state, menu and level types.
 */
#include "game/game_types.h"

namespace game {

void registerTypes(engine::Registry& registry) {
    registerStateTypes(registry);
    registerMenuTypes(registry);
    registerLevelTypes(registry);
}

}  // namespace game

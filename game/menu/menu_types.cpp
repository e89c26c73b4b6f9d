#include "engine/core/reflection.h"
#include "game/game_types.h"

namespace game {

void registerMenuTypes(engine::Registry& /*registry*/) {}

}  // namespace game

#include "engine/core/reflection.h"
#include "game/game_types.h"

namespace game {

void registerLevelTypes(engine::Registry& /*registry*/) {}

}  // namespace game

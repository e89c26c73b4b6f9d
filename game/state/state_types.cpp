// state_types — registers the game-state behaviours (the privacy gate).
#include "engine/core/reflection.h"
#include "game/game_types.h"
#include "game/state/gdpr_compliance.h"

namespace game {

void registerStateTypes(engine::Registry& registry) {
    registry.component<GDPRCompliance>("GDPRCompliance");
}

}  // namespace game

#include "app/game_setup.h"

#include "engine/core/engine.h"
#include "game/game_types.h"

namespace curbside {

bool setUpGame(engine::Engine& engine) {
    game::registerTypes(engine.registry());
    return engine.scenes().loadBuildSettings();
}

}  // namespace curbside

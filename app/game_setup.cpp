#include "app/game_setup.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_install.h"
#include "game/game_types.h"

namespace curbside {

bool setUpGame(engine::Engine& engine) {
    engine::installPhysics(engine);
    game::registerTypes(engine.registry());
    return engine.scenes().loadBuildSettings();
}

}  // namespace curbside

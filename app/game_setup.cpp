#include "app/game_setup.h"

#include "engine/core/engine.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_install.h"
#include "game/game_types.h"
#include "vehicle/vehicle_types.h"

namespace curbside {

bool setUpGame(engine::Engine& engine) {
    engine::installPhysics(engine);
    // Navigation mesh sizes: the cars' first, then the pedestrians'.
    if (auto* nav = engine::navigationOf(engine)) nav->readAgents("navigation/agents.json");
    vehicle::registerTypes(engine.registry());
    game::registerTypes(engine.registry());
    return engine.scenes().loadBuildSettings();
}

}  // namespace curbside

// loading_screen — registers the end scene's behaviour under the name the scene binds.
#include "game/level/loading_screen.h"

#include "engine/core/reflection.h"
#include "game/level/EndScreen.h"

namespace game {

void registerLoadingTypes(engine::Registry& registry) {
    registry.component<EndScreen>("EndScreen");
}

}  // namespace game

// loading_screen — registers the behaviours of the end scene "Loading".
#pragma once

namespace engine {
class Registry;
}

namespace game {

void registerLoadingTypes(engine::Registry& registry);

}  // namespace game

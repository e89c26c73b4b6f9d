// game_types — registers every game behaviour under the name the scene data binds.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void registerTypes(engine::Registry& registry);

// One per folder; each lives in its folder's *_types.cpp.
void registerStateTypes(engine::Registry& registry);
void registerMenuTypes(engine::Registry& registry);
void registerLevelTypes(engine::Registry& registry);

}  // namespace game

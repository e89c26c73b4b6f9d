// game_setup — everything a game engine needs before its first scene: the game's types, the
// physics and navigation systems, the vehicle package and the build's scene list. Shared by
// the program and the tests, so both run the same game.
#pragma once

namespace engine {
class Engine;
}

namespace curbside {

// False (with the reason logged) when the build settings cannot be read.
bool setUpGame(engine::Engine& engine);

}  // namespace curbside

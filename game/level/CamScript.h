// CamScript — the intro camera flight of the very first game, then the vehicle camera.
//
// The level's camera object carries an animator (the intro flight) and the vehicle camera,
// disabled in the scene. On the first game ever the flight plays for 17 seconds of game time;
// afterwards, and on every later level, the vehicle camera takes over at once.
// Reads and writes "GameFirstTime".
// Depends on: Animator, the vehicle package's chase camera.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class CamScript : public engine::Behaviour {
public:
    static constexpr double kIntroSeconds = 17.0;

    void start() override;

    // Ends the intro: animator off, vehicle camera on, the intro marked as seen.
    void func();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<CamScript>& type);
};

}  // namespace game

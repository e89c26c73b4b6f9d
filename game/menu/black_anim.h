// black_anim — brings a screen up out of black once per scene load.
//
// Before the first frame it sets the "show" parameter of `blacky`'s animator, and clears it
// 3 seconds of game time later. If the object is switched off during the wait the sequence
// ends and "show" stays set.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class BlackAnim : public engine::Behaviour {
public:
    void start() override;

    engine::Sequence showBlacky();

    static constexpr double kShowGameSeconds = 3.0;  // how long "show" stays set

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<BlackAnim>& type);

    engine::SceneObject* blacky = nullptr;  // the overlay; carries the animator
};

}  // namespace game

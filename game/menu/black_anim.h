// black_anim — brings a screen up out of black once per scene load.
//
// Before the first frame it sets the "show" parameter of `blacky`'s animator, and clears it
// 3 seconds of game time later. If the object is switched off during the wait the sequence
// ends and "show" stays set.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class BlackAnim : public engine::Behaviour {
public:
    void start() override;

    engine::Sequence showBlacky();

    static constexpr double kShowGameSeconds = 3.0;  // how long "show" stays set

    engine::SceneObject* blacky = nullptr;  // the overlay; carries the animator
};

}  // namespace game

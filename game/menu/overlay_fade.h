// overlay_fade — the fade the black overlay's "show" parameter drives.
//
// Our own state machine for the overlay's animator: when "show" turns on, the overlay's image
// starts fully black and clears over `fadeSeconds` of game time; while "show" is off it stays
// clear. The image should not take pointer presses, so the screen under it stays usable.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class OverlayFade : public engine::Behaviour {
public:
    void update() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<OverlayFade>& type);

    float fadeSeconds = 1.5f;  // game seconds from black to clear

private:
    bool wasShown_ = false;  // "show" last frame
    double shownAt_ = 0.0;   // game time "show" turned on
};

}  // namespace game

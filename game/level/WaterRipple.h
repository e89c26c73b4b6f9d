// WaterRipple — moves the ripples of a water surface.
//
// Scrolls the texture of the surface's material with game time. The offset is set from the
// time itself, not added to, so every surface sharing the material agrees and frames of any
// length give the same picture.
// Depends on: the mesh renderer on the same object and its first material.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class WaterRipple : public engine::Behaviour {
public:
    void update() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<WaterRipple>& type);

    engine::Vec2 speed{0.03f, 0.018f};  // texture repeats per second
};

}  // namespace game

// WaterMove — scrolls the water texture of its own renderer by a fixed step each frame.
//
// The step is per frame, not per second, so the water runs faster at higher frame rates.
// Depends on: the mesh renderer on the same object and its first material.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class WaterMove : public engine::Behaviour {
public:
    static constexpr float kStepPerFrame = 0.0001f;

    void update() override;

    static void describe(engine::TypeBuilder<WaterMove>& type);
};

}  // namespace game

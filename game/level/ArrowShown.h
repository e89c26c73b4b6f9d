// ArrowShown — the guidance arrow's shape is drawn only while there is somewhere to go.
//
// On the arrow's object, beside `Aim`: each frame it asks the arrow's own target rule whether
// any pick-up zone, checkpoint or drop-off zone is left, and switches the arrow's children
// (its shape) on or off to match. Free driving has none, so no arrow hangs over the road.
// Depends on: the guidance arrow's target rule (Aim).
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace game {

class ArrowShown : public engine::Behaviour {
public:
    void update() override;

private:
    bool shown_ = true;                        // the shape is on, as the scene leaves it
    std::vector<engine::SceneObject*> found_;  // reused each frame
};

}  // namespace game

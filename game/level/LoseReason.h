// LoseReason — says on the level-failed panel why the level was lost.
//
// Sits on the failed panel; when the panel is shown it looks at the scene as the loss left
// it: the vehicle inside a water volume means it drove into the water; the passenger, never
// called, standing within reach of the vehicle means it ran into her; otherwise she was left
// behind (the pick-up wait ran out). It changes no game state.
// Depends on: the world's tag look-ups and collider bounds.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Text;
}

namespace game {

class LoseReason : public engine::Behaviour {
public:
    void onEnable() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<LoseReason>& type);

    // The reason for a loss in these circumstances; public for the tests of its wording.
    static std::string reason(bool inWater, bool besidePassenger);

    engine::Text* reasonLabel = nullptr;  // the line under the panel's title

private:
    bool vehicleInWater(const engine::SceneObject& vehicle) const;
    bool vehicleBesidePassenger(const engine::SceneObject& vehicle) const;
};

}  // namespace game

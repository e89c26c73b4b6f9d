// FreeLookSwitch — the level's free-look view, on and off with the key "c" or the HUD's Look
// button.
//
// The view is a camera object of its own, off in the scene, drawn over the vehicle camera (a
// higher depth) while on, with an AnotherCamera that a finger or the held mouse drags round the
// driven vehicle. Each time it comes on it circles the vehicle driven now: the first time from
// where the vehicle camera looks, later from the angle the player last dragged it to.
// Depends on: AnotherCamera, orbit_pose, the tag "Player".
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class FreeLookSwitch : public engine::Behaviour {
public:
    static constexpr const char* kKey = "c";

    void update() override;

    // Switches the free-look view on, or back to the vehicle camera.
    void Toggle();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<FreeLookSwitch>& type);

    engine::SceneObject* view = nullptr;         // the free-look camera, off in the scene
    engine::SceneObject* chaseCamera = nullptr;  // the vehicle camera it first takes its angle from

private:
    bool started_ = false;  // the view has been on before, so its orbit keeps its own angles
};

}  // namespace game

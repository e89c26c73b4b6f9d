// ChangeCar — a trigger that swaps the driven vehicle for another model, once per level.
//
// The replacement follows the stored vehicle choice ("player"), takes the old vehicle's pose
// and is expected to carry the tag "Player". A bus is not swapped: the replacements are cars. The
// shared flag `camStart` asks the vehicle camera to take up the new vehicle; the camera clears it
// once it has. Depends on: settings keys, the world.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class ChangeCar : public engine::Behaviour {
public:
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<ChangeCar>& type);

    engine::SceneObject* GreenCar = nullptr;  // replacement for "player" 2
    engine::SceneObject* BlueCar = nullptr;   // replacement for "player" 3
    engine::SceneObject* ArmyCar1 = nullptr;  // replacement for "player" 0
    engine::SceneObject* ArmyCar2 = nullptr;  // replacement for "player" 1
    static inline bool camStart = false;      // the vehicle camera should take up the vehicle

private:
    engine::SceneObject* replacementFor(int32_t choice) const;
};

}  // namespace game

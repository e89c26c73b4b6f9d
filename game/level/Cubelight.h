// Cubelight — a set of lights, off when the level starts and switched by the scene's buttons.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class Cubelight : public engine::Behaviour {
public:
    void start() override;

    void LightOn();
    void LightOff();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<Cubelight>& type);

    std::vector<engine::SceneObject*> cube;  // the lights, in switching order

private:
    void switchAll(bool on);
};

}  // namespace game

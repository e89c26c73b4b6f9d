// NosHere — the vehicle's two boost flames, switched by the scene's boost button.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class NosHere : public engine::Behaviour {
public:
    void NosOn();
    void NosOff();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<NosHere>& type);

    engine::SceneObject* nos1 = nullptr;  // first boost flame
    engine::SceneObject* nos2 = nullptr;  // second boost flame
};

}  // namespace game

// SnowCol — a covered place where the falling snow stops while the vehicle is inside.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class SnowCol : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<SnowCol>& type);

    engine::SceneObject* Snow = nullptr;  // the falling-snow effect
};

}  // namespace game

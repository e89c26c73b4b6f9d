// SnowCol — a covered place where the falling snow stops while the vehicle is inside.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class SnowCol : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    engine::SceneObject* Snow = nullptr;  // the falling-snow effect
};

}  // namespace game

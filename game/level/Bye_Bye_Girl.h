// Bye_Bye_Girl — the delivered passenger, who keeps facing the vehicle as she waves goodbye.
//
// Finds the vehicle (tag "Player") before the first frame and turns towards it every frame.
// Depends on: the world's tag look-ups.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class Bye_Bye_Girl : public engine::Behaviour {
public:
    void start() override;
    void update() override;

private:
    engine::SceneObject* player = nullptr;  // the vehicle found at start
};

}  // namespace game

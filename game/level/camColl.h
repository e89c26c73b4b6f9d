// camColl — writes every collision and trigger entry of its object to the log, for tuning
// the level's colliders. It has no effect on the game.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class camColl : public engine::Behaviour {
public:
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

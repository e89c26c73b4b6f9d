// StandDownOnLevels — keeps a traffic vehicle off the road on the levels whose stops it passes.
//
// A follower waiting in or beside a pick-up or drop-off zone can hold the player's vehicle up
// for as long as it stands there, and its body can push a stopped vehicle out of a zone. So on
// a numbered level listed in `levels` (the generator lists the levels whose stops the
// follower's loop comes near) its scene object is switched off when the level scene is
// created; on every other level and on environment visits it drives. Reads "env" and
// "LevelNumber"; writes nothing.
// Depends on: settings keys, environment codes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class StandDownOnLevels : public engine::Behaviour {
public:
    void awake() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<StandDownOnLevels>& type);

    std::vector<int32_t> levels;  // numbered levels on which this object is switched off
};

}  // namespace game

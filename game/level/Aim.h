// Aim — the guidance arrow: each frame it points at the nearest place the driver should go.
//
// The pick-up zone ("cubeget") comes first, then the checkpoints ("Cubes"), then the drop-off
// zone ("cubegive"); of that kind the nearest active object wins, the first found on a tie.
// With nothing to point at, the arrow keeps its orientation. The autopilot follows the same
// rule through `target`.
// Depends on: the world's tag look-ups.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class World;
}

namespace game {

class Aim : public engine::Behaviour {
public:
    void update() override;

    // The rule itself, for everyone who must go where the arrow points: the object the arrow
    // at `from` points at, or null when there is none. `scratch` is reused for the search.
    static engine::SceneObject* target(const engine::World& world, const engine::Vec3& from,
                                       std::vector<engine::SceneObject*>& scratch);

private:
    std::vector<engine::SceneObject*> candidates_;  // reused each frame
};

}  // namespace game

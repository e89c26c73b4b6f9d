// Aim — the guidance arrow: each frame it points at the nearest place the driver should go.
//
// The pick-up zone ("cubeget") comes first, then the checkpoints ("Cubes"), then the drop-off
// zone ("cubegive"); of that kind the nearest active object wins, the first found on a tie.
// With nothing to point at, the arrow keeps its orientation.
// Depends on: the world's tag look-ups.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace game {

class Aim : public engine::Behaviour {
public:
    void update() override;

private:
    const char* chooseTag() const;

    std::vector<engine::SceneObject*> candidates_;  // reused each frame
};

}  // namespace game

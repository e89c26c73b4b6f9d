// level_selection — the level list's thirty-five buttons.
//
// At start it raises "lockCity" to the stored level and opens buttons 2 to "lockCity";
// `LevelN` stores N in "LevelNumber" and "env" 0, so the level scene sets up that numbered
// level and no environment left from an earlier visit of the environment screen (the same
// button also starts the game through the main menu).
// Depends on: engine UI, the settings keys, environment codes, level_locks.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class LevelSelection : public engine::Behaviour {
public:
    void start() override;

    // `Level<N>` is the operation registered as "LevelN" for N = 1..35.
    template <int N>
    void Level() {
        chooseLevel(N);
    }
    static constexpr int kLevelCount = 35;  // numbered levels in the list

    void chooseLevel(int level);  // stores `level` in "LevelNumber", no environment in "env"

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<LevelSelection>& type);

    std::vector<engine::SceneObject*> levelbtn;  // buttons of levels 2..35, in level order
    std::vector<engine::SceneObject*> lockbtn;   // covers over those buttons, index-aligned
};

}  // namespace game

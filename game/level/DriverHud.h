// DriverHud — the driver's read-outs: speed, level, and the current objective in words.
//
// Each frame it reads the driven vehicle's speed and the mission's active zones, and writes
// three labels. The objective follows the guidance arrow's order: the pick-up zone first,
// then the checkpoints, then the drop-off zone. The objects in `askedOnly` (the checkpoint count
// and its caption) are shown only while some zone is left, so free driving shows no count.
// It changes no game state.
// Depends on: the world's tag look-ups, the settings store, the vehicle controller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Text;
}

namespace game {

class DriverHud : public engine::Behaviour {
public:
    void start() override;
    void update() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<DriverHud>& type);

    // The objective for the zones still to do; public for the tests of its wording.
    static std::string objective(bool pickUpLeft, size_t checkpointsLeft, bool dropOffLeft);
    // "Level 7", or the environment's name and level on the environment screens.
    static std::string levelTitle(int32_t levelNumber, int32_t env, int32_t envLevel);

    engine::Text* speedLabel = nullptr;           // whole km/h
    engine::Text* levelLabel = nullptr;           // which level this is
    engine::Text* objectiveLabel = nullptr;       // what to do next
    std::vector<engine::SceneObject*> askedOnly;  // shown only while a zone is left

private:
    // What the labels show now, so they are rebuilt only when it changes.
    int32_t shownSpeed_ = -1;      // km/h
    bool shownObjective_ = false;  // the objective label has been written
    bool shownPickUp_ = false;     // it names the pick-up
    size_t shownCheckpoints_ = 0;  // checkpoints it counts
    bool shownDropOff_ = false;    // a drop-off zone was left
};

}  // namespace game

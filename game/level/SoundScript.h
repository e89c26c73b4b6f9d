// SoundScript — sets a numbered level up from the stored choice when the level scene is created.
//
// Switches on the chosen level's objects, places the passenger and all four vehicles at the
// level's start, switches on the chosen vehicle, places the second passenger on the
// two-passenger levels, and later switches on such a level's second stage on request of the
// mission controller. Reads "LevelNumber" and "player"; writes nothing.
// Depends on: level_starts, settings keys.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class SoundScript : public engine::Behaviour {
public:
    void awake() override;

    // Places and shows the second passenger on the two-passenger levels.
    void ExtraLevelStart();
    // Switches on the second stage of the current two-passenger level.
    void ExtraLevl();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<SoundScript>& type);

    engine::SceneObject* Jeep = nullptr;            // vehicle for "player" 0
    engine::SceneObject* Suv = nullptr;             // vehicle for "player" 1
    engine::SceneObject* Prado = nullptr;           // vehicle for "player" 2
    engine::SceneObject* RangeRover = nullptr;      // vehicle for "player" 3
    std::vector<engine::SceneObject*> level;        // entry n - 1: all of numbered level n
    std::vector<engine::SceneObject*> levelSecond;  // second stages of 5, 10, 15, 20, 25, 30
    engine::SceneObject* Girl = nullptr;            // the first passenger
    engine::SceneObject* Girl2 = nullptr;           // the second passenger of two-passenger levels

private:
    std::vector<engine::SceneObject*> vehicles() const;
    void placeLevel(int32_t levelNumber);
    void switchOnChosenVehicle();
};

}  // namespace game

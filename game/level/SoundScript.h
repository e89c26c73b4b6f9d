// SoundScript — sets a numbered level up from the stored choice when the level scene is created.
//
// Switches on the chosen level's objects, places the passenger and all four vehicles at the
// level's start, switches on the chosen vehicle, places the second passenger on the
// two-passenger levels, and later switches on such a level's second stage on request of the
// mission controller. A visit of an environment ("env" 1 to 3, set up by `manage`) is not a
// numbered level: no level object and no passenger is switched on, and the vehicles start at
// the environment's start. Reads "env", "LevelNumber" and "player" (a car, or a bus of `Bus`:
// see vehicle_choice.h); writes nothing.
// Depends on: level_starts, environment codes, settings keys.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "game/state/environment_codes.h"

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
    std::vector<engine::SceneObject*> Bus;          // the drivable buses, bus page order

private:
    std::vector<engine::SceneObject*> vehicles() const;
    void setUpNumberedLevel();
    void setUpEnvironmentVisit(Environment visit);
    void placeLevel(int32_t levelNumber);
    void placeVehicles(const engine::Vec3& position, float yaw);
    void switchOnChosenVehicle();
};

}  // namespace game

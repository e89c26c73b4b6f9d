// bus_selection — pages through the five buses on the vehicle page and records the bus.
//
// `left` pages toward bus 4, `Right` toward bus 0; the arrow that would leave the row is made
// not interactable. `BusSelect` stores the shown bus in "BusNumber", records it as the
// vehicle to drive in "player" (vehicle_choice.h) and swaps the canvas components of the
// vehicle page and the level list.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_widgets.h"

namespace game {

class Bus_Selection : public engine::Behaviour {
public:
    void start() override;

    void left();
    void Right();
    void BusSelect();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<Bus_Selection>& type);

    std::vector<engine::SceneObject*> bus;  // the five bus models, page 0 first
    engine::AudioSource* button = nullptr;  // click sound
    engine::Canvas* LevelCanvas = nullptr;  // level list
    engine::Canvas* TruckCanvas = nullptr;  // vehicle page
    engine::Button* leftbtn = nullptr;      // pages toward the last bus
    engine::Button* rightbtn = nullptr;     // pages toward the first bus

private:
    void showBus(size_t index);
    engine::SceneObject* busAt(size_t index) const;
};

}  // namespace game

// bus_selection — the bus pager and the bus choice.
#include "game/menu/bus_selection.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"
#include "game/state/sound.h"
#include "game/state/vehicle_choice.h"

namespace game {

namespace {
constexpr size_t kBuses = static_cast<size_t>(kBusCount);  // buses on the turntable
constexpr size_t kLastBus = kBuses - 1;

void setInteractable(engine::Button* b, bool on) {
    if (b) b->interactable = on;
}
}  // namespace

// The loops run over kBuses, not over the list, so a list shorter than that yields null here
// instead of a read past its end.
engine::SceneObject* Bus_Selection::busAt(size_t index) const {
    return index < bus.size() ? bus[index] : nullptr;
}

void Bus_Selection::showBus(size_t index) {
    for (size_t i = 0; i < kBuses; ++i)
        setActive(busAt(i), i == index);
}

// Page 0 is one end of the row, so only the arrow toward bus 4 starts out usable.
void Bus_Selection::start() {
    showBus(0);
    setInteractable(rightbtn, false);
    setInteractable(leftbtn, true);
}

void Bus_Selection::left() {
    playIfSoundOn(settings(), button);
    // The last bus is left out of the search, so on bus 4 only the click happens. From bus 3, k is
    // 3: bus 4 is shown, leftbtn goes off because k + 1 equals kLastBus, and rightbtn comes on.
    for (size_t k = 0; k < kLastBus; ++k) {
        if (!activeInScene(busAt(k))) continue;
        showBus(k + 1);
        setInteractable(leftbtn, k + 1 != kLastBus);
        setInteractable(rightbtn, true);
        // Stop after one step: the next pass would test the bus just switched on and could page
        // again.
        return;
    }
}

void Bus_Selection::Right() {
    playIfSoundOn(settings(), button);
    // Starts at 1 because bus 0 has nothing before it; from bus 1 it shows bus 0 and turns
    // rightbtn off.
    for (size_t k = 1; k < kBuses; ++k) {
        if (!activeInScene(busAt(k))) continue;
        showBus(k - 1);
        setInteractable(rightbtn, k - 1 != 0);
        setInteractable(leftbtn, true);
        return;
    }
}

void Bus_Selection::BusSelect() {
    playIfSoundOn(settings(), button);
    // showBus switches on at most one bus. If none is active in the scene, neither the settings
    // nor the canvases change.
    for (size_t i = 0; i < kBuses; ++i) {
        if (!activeInScene(busAt(i))) continue;
        settings().setInt(keys::kBusNumber, static_cast<int>(i));
        // The level drives the last vehicle chosen on either page.
        settings().setInt(keys::kPlayer, busChoice(static_cast<int32_t>(i)));
        enableCanvas(TruckCanvas, false);
        enableCanvas(LevelCanvas, true);
    }
}

void Bus_Selection::describe(engine::TypeBuilder<Bus_Selection>& type) {
    type.field("bus", &Bus_Selection::bus)
        .field("button", &Bus_Selection::button)
        .field("LevelCanvas", &Bus_Selection::LevelCanvas)
        .field("TruckCanvas", &Bus_Selection::TruckCanvas)
        .field("leftbtn", &Bus_Selection::leftbtn)
        .field("rightbtn", &Bus_Selection::rightbtn)
        .op("left", &Bus_Selection::left)
        .op("Right", &Bus_Selection::Right)
        .op("BusSelect", &Bus_Selection::BusSelect);
}

}  // namespace game

// ChangeCar — vehicle swap trigger; see the header.
#include "game/level/ChangeCar.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/scene_tags.h"
#include "game/state/settings_keys.h"
#include "game/state/vehicle_choice.h"

namespace game {

// Waits for a collider tagged as the player, then trades its object for the replacement that fits
// the stored choice and raises camStart for the vehicle camera. The flag is static and outlives a
// level, so start() clears any request left over from the previous one. Every accepted entry ends
// by switching the trigger's own object off, whether or not a swap took place.
void ChangeCar::start() {
    camStart = false;
}

void ChangeCar::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& vehicle = other.object();
    if (!vehicle.compareTag(tags::kPlayer)) return;
    const int32_t choice = settings().getInt(keys::kPlayer);
    // Tested before the look-up, so a bus never reaches the branch that switches the vehicle off.
    if (busOfChoice(choice) >= 0) {
        // The replacements are cars; a bus drives on through the swap as it is.
    } else if (engine::SceneObject* replacement = replacementFor(choice)) {
        vehicle.setActive(false);
        replacement->setActive(true);
        replacement->setPosition(vehicle.position());
        replacement->setRotation(vehicle.rotation());
    } else {
        // Reached for a choice outside 0 to 3 and for a replacement the scene left null.
        vehicle.setActive(false);
        log().warning("ChangeCar: \"player\" {0} has no replacement vehicle", choice);
    }
    camStart = true;
    object().setActive(false);
}

engine::SceneObject* ChangeCar::replacementFor(int32_t choice) const {
    switch (choice) {
        case 0:
            return ArmyCar1;
        case 1:
            return ArmyCar2;
        case 2:
            return GreenCar;
        case 3:
            return BlueCar;
        default:
            return nullptr;
    }
}

void ChangeCar::describe(engine::TypeBuilder<ChangeCar>& type) {
    type.field("GreenCar", &ChangeCar::GreenCar)
        .field("BlueCar", &ChangeCar::BlueCar)
        .field("ArmyCar1", &ChangeCar::ArmyCar1)
        .field("ArmyCar2", &ChangeCar::ArmyCar2);
}

}  // namespace game

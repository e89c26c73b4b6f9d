// TargetAim — waiting passenger; see the header.
#include "game/level/TargetAim.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/level/Player.h"
#include "game/object_switch.h"
#include "game/scene_tags.h"

namespace game {

// Lets contact with the vehicle decide the outcome: Player sets Run on her animator at the
// pick-up, and a touch then swaps her for the seated copies, while a touch without it calls
// LoseLevl. The vehicle is looked up once at start and serves both for facing it and for reaching
// its Player.
void TargetAim::start() {
    showSeated(false);
    player = world().findWithTag(tags::kPlayer);
    if (!player) log().warning("TargetAim: no active object tagged \"Player\"");
}

void TargetAim::update() {
    if (player) object().lookAt(player->position());
}

void TargetAim::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag(tags::kPlayer)) return;
    const auto* animator = object().getComponent<engine::Animator>();
    if (animator && animator->getBool("Run")) {
        // Inactive, she is no longer found by tag, which is how YesGirl, NotGirl and the drop-off
        // check in Player learn that she boarded.
        object().setActive(false);
        showSeated(true);
        return;
    }
    Player* mission = player ? player->getComponent<Player>() : nullptr;
    if (mission)
        mission->LoseLevl();
    else
        log().error("TargetAim: the vehicle found at start carries no Player");
}

void TargetAim::showSeated(bool shown) {
    setActive(CargirlGreen, shown);
    setActive(CargirlArmy, shown);
    setActive(CargirlBlue, shown);
    setActive(CargirlArmy2, shown);
}

void TargetAim::describe(engine::TypeBuilder<TargetAim>& type) {
    type.field("CargirlGreen", &TargetAim::CargirlGreen)
        .field("CargirlArmy", &TargetAim::CargirlArmy)
        .field("CargirlBlue", &TargetAim::CargirlBlue)
        .field("CargirlArmy2", &TargetAim::CargirlArmy2);
}

}  // namespace game

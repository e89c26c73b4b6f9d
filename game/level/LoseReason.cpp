// LoseReason — the failed panel's reason line; see the header.
#include "game/level/LoseReason.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_widgets.h"
#include "game/scene_tags.h"

namespace game {
namespace {

// The passenger's trigger reaches 2.5 m; a vehicle's origin is up to half its length further.
constexpr float kTouchDistance = 5.5f;
// The vehicle's origin may stop just short of the water volume it splashed into.
constexpr float kWaterMargin = 1.0f;

}  // namespace

std::string LoseReason::reason(bool inWater, bool besidePassenger) {
    if (inWater) return "You drove into the water";
    if (besidePassenger) return "You ran into the passenger";
    return "The passenger was left behind";
}

void LoseReason::onEnable() {
    if (!reasonLabel) return;
    const engine::SceneObject* car = world().findWithTag(tags::kPlayer);
    reasonLabel->text = reason(car && vehicleInWater(*car), car && vehicleBesidePassenger(*car));
}

bool LoseReason::vehicleInWater(const engine::SceneObject& vehicle) const {
    std::vector<engine::SceneObject*> water;
    world().findAllWithTag(tags::kWater, water);
    const engine::Vec3 p = vehicle.position();
    for (const engine::SceneObject* w : water) {
        const auto* collider = w->getComponent<engine::Collider>();
        if (!collider) continue;
        const engine::Bounds b = collider->bounds();
        if (p.x > b.min.x - kWaterMargin && p.x < b.max.x + kWaterMargin &&
            p.z > b.min.z - kWaterMargin && p.z < b.max.z + kWaterMargin &&
            p.y < b.max.y + kWaterMargin)
            return true;
    }
    return false;
}

bool LoseReason::vehicleBesidePassenger(const engine::SceneObject& vehicle) const {
    // Only a passenger who was never called can be run into; a called one runs to the car.
    const engine::SceneObject* girl = world().findWithTag(tags::kGirl);
    if (!girl || glm::distance(girl->position(), vehicle.position()) >= kTouchDistance)
        return false;
    const auto* animator = girl->getComponent<engine::Animator>();
    return !(animator && animator->getBool("Run"));
}

void LoseReason::describe(engine::TypeBuilder<LoseReason>& type) {
    type.field("reasonLabel", &LoseReason::reasonLabel);
}

}  // namespace game

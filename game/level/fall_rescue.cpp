// fall_rescue — putting a fallen vehicle back on the road; see the header.
#include "game/level/fall_rescue.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/scene_tags.h"

namespace game {

// Keeps one remembered pose and restores it after a fall. The pose saved at start covers a fall
// before the first checkpoint, each checkpoint entry replaces it, and the physics step checks the
// height against a fixed limit.
void FallRescue::start() {
    safePosition = object().position();
    safeRotation = object().rotation();
}

void FallRescue::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag(tags::kCheckpoint)) return;
    // The vehicle's own pose as it drives in: on the road, heading along it.
    safePosition = object().position();
    safeRotation = object().rotation();
    // A string literal lives as long as the program, so keeping only the pointer is enough.
    safePlace = "last checkpoint";
}

void FallRescue::fixedUpdate() {
    // With the default fields the limit is 0 - 5 = -5: a vehicle at -4.9 is left alone, one at
    // -5.1 is put back.
    if (object().position().y < lowestGround - fallDepth) putBack();
}

void FallRescue::putBack() {
    // Read before the move, because the log line reports where the vehicle fell, not where it was
    // set down.
    const engine::Vec3 fellAt = object().position();
    object().setPosition(safePosition + engine::Vec3{0.0f, kDropHeight, 0.0f});
    object().setRotation(safeRotation);
    if (auto* body = object().getComponent<engine::Rigidbody>()) {
        // Moving the object does not cancel the speed gained in the fall; without these two calls
        // the vehicle would hit the road with it.
        body->setVelocity(engine::Vec3{0.0f});
        body->setAngularVelocity(engine::Vec3{0.0f});
    }
    log().info("{0} fell below the ground at ({1:.0f}, {2:.0f}, {3:.0f}); put back at its {4}",
               object().name(), fellAt.x, fellAt.y, fellAt.z, safePlace);
}

void FallRescue::describe(engine::TypeBuilder<FallRescue>& type) {
    type.field("lowestGround", &FallRescue::lowestGround)
        .field("fallDepth", &FallRescue::fallDepth);
}

}  // namespace game

// Aim — guidance arrow; see the header.
#include "game/level/Aim.h"

#include <limits>

#include "engine/core/world.h"
#include "game/scene_tags.h"

namespace game {

void Aim::update() {
    if (engine::SceneObject* goal = target(world(), object().position(), candidates_))
        object().lookAt(goal->position(), engine::kUp);
}

// The kind is settled before any distance is measured: a pick-up zone 50 units away beats a
// checkpoint 2 units away. The drop-off tag is the fallback and may match nothing, which leaves
// the list empty and the result null.
engine::SceneObject* Aim::target(const engine::World& world, const engine::Vec3& from,
                                 std::vector<engine::SceneObject*>& scratch) {
    const char* tag = world.findWithTag(tags::kPickUp)       ? tags::kPickUp
                      : world.findWithTag(tags::kCheckpoint) ? tags::kCheckpoint
                                                             : tags::kDropOff;
    scratch.clear();
    world.findAllWithTag(tag, scratch);
    // Strictly nearer only: of two at the same distance the first found wins.
    engine::SceneObject* best = nullptr;
    // Starting from infinity lets the first candidate at a finite distance win. Squared distances
    // order the same as real ones without a square root: offset (3, 0, 4) compares as 25.
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    for (engine::SceneObject* candidate : scratch) {
        const engine::Vec3 offset = candidate->position() - from;
        const float distanceSquared = glm::dot(offset, offset);
        if (distanceSquared < bestDistanceSquared) {
            best = candidate;
            bestDistanceSquared = distanceSquared;
        }
    }
    return best;
}

}  // namespace game

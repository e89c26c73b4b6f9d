// Aim — guidance arrow; see the header.
#include "game/level/Aim.h"

#include <limits>

#include "engine/core/world.h"
#include "game/scene_tags.h"

namespace game {

void Aim::update() {
    candidates_.clear();
    world().findAllWithTag(chooseTag(), candidates_);
    const engine::Vec3 from = object().position();
    float best = std::numeric_limits<float>::infinity();
    for (engine::SceneObject* candidate : candidates_) {
        const engine::Vec3 offset = candidate->position() - from;
        const float distanceSquared = glm::dot(offset, offset);
        if (distanceSquared < best) {
            object().lookAt(candidate->position(), engine::kUp);
            best = distanceSquared;
        }
    }
}

const char* Aim::chooseTag() const {
    if (world().findWithTag(tags::kPickUp)) return tags::kPickUp;
    if (world().findWithTag(tags::kCheckpoint)) return tags::kCheckpoint;
    return tags::kDropOff;
}

}  // namespace game

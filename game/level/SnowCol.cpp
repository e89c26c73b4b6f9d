// SnowCol — snow switched off under cover; see the header.
#include "game/level/SnowCol.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/object_switch.h"
#include "game/scene_tags.h"

namespace game {

// Switches the Snow object off when something tagged as the player enters this trigger and on
// again when it leaves; other colliders are ignored, and the scene's own state holds until the
// first crossing.
void SnowCol::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag(tags::kPlayer)) setActive(Snow, false);
}

void SnowCol::onTriggerExit(engine::Collider& other) {
    if (other.object().compareTag(tags::kPlayer)) setActive(Snow, true);
}

void SnowCol::describe(engine::TypeBuilder<SnowCol>& type) {
    type.field("Snow", &SnowCol::Snow);
}

}  // namespace game

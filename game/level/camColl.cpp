// camColl — collision log; see the header.
#include "game/level/camColl.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

void camColl::onCollisionEnter(const engine::Collision& collision) {
    log().info("{0}", collision.description);
}

void camColl::onTriggerEnter(engine::Collider& other) {
    log().info("trig {0}", other.describe());
}

}  // namespace game

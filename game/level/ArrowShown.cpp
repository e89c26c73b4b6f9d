// ArrowShown — the arrow's shape only with a target; see the header.
#include "game/level/ArrowShown.h"

#include "engine/core/world.h"
#include "game/level/Aim.h"

namespace game {

void ArrowShown::update() {
    const bool somewhere = Aim::target(world(), object().position(), found_) != nullptr;
    if (somewhere == shown_) return;
    shown_ = somewhere;
    for (engine::SceneObject* shape : object().children())
        shape->setActive(somewhere);
}

}  // namespace game

// PondBasin — shows a pond's hollow while its level plays; see the header.
#include "game/water/PondBasin.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

namespace game {

void PondBasin::onEnable() {
    if (cover) cover->setActive(false);
    if (ownGround) ownGround->setActive(true);
}

void PondBasin::describe(engine::TypeBuilder<PondBasin>& type) {
    type.field("cover", &PondBasin::cover).field("ownGround", &PondBasin::ownGround);
}

}  // namespace game

// WaterEnterEffect — splash spawner; see the header.
#include "game/water/WaterEnterEffect.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/Player.h"

namespace game {

void WaterEnterEffect::update() {
    if (!plyi || !parti) return;
    const Player* player = plyi->getComponent<Player>();
    // Tested anew each frame, so copies overlap while the effect holds: a one-second splash at 60
    // frames per second leaves about 60 alive.
    if (!player || !player->effectEnt) return;
    engine::SceneObject& splash =
        world().instantiate(*parti, object().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    clonl = &splash;
    const auto* effect = parti->getComponent<engine::ParticleSystem>();
    // The delay is read from the template; without a particle system it is 0.
    world().destroy(splash, effect ? effect->duration : 0.0);
}

void WaterEnterEffect::describe(engine::TypeBuilder<WaterEnterEffect>& type) {
    type.field("parti", &WaterEnterEffect::parti).field("plyi", &WaterEnterEffect::plyi);
}

}  // namespace game

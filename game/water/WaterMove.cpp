// WaterMove — per-frame texture scroll; see the header.
#include "game/water/WaterMove.h"

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void WaterMove::update() {
    auto* renderer = object().getComponent<engine::MeshRenderer>();
    if (!renderer || renderer->materials.empty() || !renderer->materials[0]) return;
    // The one step goes to both texture axes, so the water drifts diagonally, by 0.006 a second at
    // 60 frames per second.
    renderer->materials[0]->mainTextureOffset += engine::Vec2(kStepPerFrame);
}

void WaterMove::describe(engine::TypeBuilder<WaterMove>&) {}

}  // namespace game

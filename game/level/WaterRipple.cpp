// WaterRipple — scrolling water texture; see the header.
#include "game/level/WaterRipple.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void WaterRipple::update() {
    auto* surface = object().getComponent<engine::MeshRenderer>();
    if (!surface || surface->materials.empty() || !surface->materials[0]) return;
    const auto t = static_cast<float>(engine().time().time);
    // Wrapped to one repeat, so the offset keeps its precision in a long session.
    surface->materials[0]->mainTextureOffset = {std::fmod(t * speed.x, 1.0f),
                                                std::fmod(t * speed.y, 1.0f)};
}

void WaterRipple::describe(engine::TypeBuilder<WaterRipple>& type) {
    type.field("speed", &WaterRipple::speed);
}

}  // namespace game

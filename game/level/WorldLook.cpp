// WorldLook — a place's light, fog and sky; see the header.
#include "game/level/WorldLook.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace game {

// Copies the place's fields into the shared render settings and saves none of the old values, so
// the look stays until something else writes them. A field changed later shows only after the next
// enable.
void WorldLook::onEnable() {
    engine::RenderSettings& look = engine().renderSettings();
    if (sky) look.skybox = sky;
    look.sunDirection = sunDirection;
    look.sunColor = sunColor;
    look.ambientColor = ambientColor;
    // Equal or reversed distances mean no fog: 150 and 700 turn it on, 0 and 0 turn it off.
    look.fog = fogEnd > fogStart;
    look.fogColor = fogColor;
    look.fogStart = fogStart;
    look.fogEnd = fogEnd;
}

void WorldLook::describe(engine::TypeBuilder<WorldLook>& type) {
    type.field("sky", &WorldLook::sky)
        .field("sunDirection", &WorldLook::sunDirection)
        .field("sunColor", &WorldLook::sunColor)
        .field("ambientColor", &WorldLook::ambientColor)
        .field("fogColor", &WorldLook::fogColor)
        .field("fogStart", &WorldLook::fogStart)
        .field("fogEnd", &WorldLook::fogEnd);
}

}  // namespace game

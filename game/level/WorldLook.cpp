// WorldLook — a place's light, fog and sky; see the header.
#include "game/level/WorldLook.h"

#include "engine/core/engine.h"

namespace game {

void WorldLook::onEnable() {
    engine::RenderSettings& look = engine().renderSettings();
    if (sky) look.skybox = sky;
    look.sunDirection = sunDirection;
    look.sunColor = sunColor;
    look.ambientColor = ambientColor;
    look.fog = fogEnd > fogStart;
    look.fogColor = fogColor;
    look.fogStart = fogStart;
    look.fogEnd = fogEnd;
}

}  // namespace game

// render_settings — scene-wide look: the sky box material, the sun and its shadows, ambient
// light and fog, and how small a copy is drawn as an impostor card.
#pragma once

#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace engine {

struct RenderSettings {
    AssetRef<Material> skybox;                    // sky drawn behind everything
    Vec3 sunDirection{-0.4f, -1.0f, 0.3f};        // direction the light travels
    Vec4 sunColor{1.0f, 0.96f, 0.88f, 1.0f};      // direct light
    bool shadows = true;                          // the sun casts shadows near the camera
    float shadowDistance = 50.0f;                 // half the side of the shadowed square
    int shadowMapSize = 2048;                     // texels per side of the shadow map
    Vec4 ambientColor{0.42f, 0.45f, 0.5f, 1.0f};  // light from everywhere
    bool fog = true;                              // distance fog on
    Vec4 fogColor{0.72f, 0.8f, 0.9f, 1.0f};       // colour far things fade to
    float fogStart = 150.0f;                      // distance where fog starts
    float fogEnd = 700.0f;                        // distance of full fog
    float cardPixels = 60.0f;  // copies at most this big on screen (radius) may be cards; 0 never
};

// The unit direction the sunlight travels; straight down when none is set.
inline Vec3 sunTravel(const RenderSettings& s) {
    return glm::length(s.sunDirection) > 0.0f ? glm::normalize(s.sunDirection) : -kUp;
}

}  // namespace engine

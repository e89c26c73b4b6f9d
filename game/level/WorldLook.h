// WorldLook — the light, fog and sky of a place, applied when its object is switched on.
//
// The numbered levels' town carries one on an object that is always on; each environment
// carries its own on the environment's object, which the environment set-up switches on after
// the town's, so the chosen place's look is the one that stays. An empty sky leaves the sky
// box as it is (the environment set-up chooses the environment's sky itself).
// Depends on: the engine's render settings.
#pragma once

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class WorldLook : public engine::Behaviour {
public:
    void onEnable() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<WorldLook>& type);

    engine::AssetRef<engine::Material> sky;               // sky box, or none to keep
    engine::Vec3 sunDirection{-0.4f, -1.0f, 0.3f};        // direction the sunlight travels
    engine::Vec4 sunColor{1.0f, 0.96f, 0.88f, 1.0f};      // direct light
    engine::Vec4 ambientColor{0.42f, 0.45f, 0.5f, 1.0f};  // light from the sky
    engine::Vec4 fogColor{0.72f, 0.8f, 0.9f, 1.0f};       // colour far things fade to
    float fogStart = 150.0f;                              // metres where fog begins
    float fogEnd = 700.0f;                                // metres of full fog
};

}  // namespace game

// WaterEnterEffect — splashes while the player's vehicle drives fast through a water patch.
//
// Each frame the player's `effectEnt` holds, one copy of `parti` is spawned here with no
// rotation and destroyed after its effect's duration.
// Depends on: Player (effectEnt), ParticleSystem.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class WaterEnterEffect : public engine::Behaviour {
public:
    void update() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<WaterEnterEffect>& type);

    engine::SceneObject* parti = nullptr;  // splash template, a particle effect
    engine::SceneObject* plyi = nullptr;   // the player's vehicle, which carries Player

    engine::SceneObject* lastSplash() const { return clonl; }

private:
    engine::SceneObject* clonl = nullptr;  // the last splash spawned
};

}  // namespace game

// Minimap — the north-up map in the corner: the streets picture, the vehicle and the target.
//
// The map is a picture of the world square from `worldMin` to `worldMin + worldSize` (x to
// the right, +z up). Each frame the markers move to the vehicle and to the place the guidance
// arrow points at, by the arrow's own rule. Outside
// the square (the environment levels lie elsewhere) the map hides itself.
// Depends on: the guidance arrow's target rule (Aim) and the UI layout.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class RectTransform;
}

namespace game {

class Minimap : public engine::Behaviour {
public:
    void update() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<Minimap>& type);

    // Map fraction (0..1 on both axes, origin bottom left) of a world position.
    engine::Vec2 toMap(const engine::Vec3& world) const;

    engine::SceneObject* map = nullptr;              // the picture; hidden off the map
    engine::RectTransform* vehicleMarker = nullptr;  // dot on the vehicle
    engine::RectTransform* targetMarker = nullptr;   // dot on the target
    engine::Vec2 worldMin{0.0f};                     // world x, z of the map's bottom left
    float worldSize = 1.0f;                          // metres the map spans on each side

private:
    void place(engine::RectTransform* marker, const engine::Vec2& at) const;

    std::vector<engine::SceneObject*> found_;  // reused each frame
};

}  // namespace game

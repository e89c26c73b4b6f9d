// Minimap — map markers; see the header.
#include "game/level/Minimap.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/level/Aim.h"
#include "game/object_switch.h"
#include "game/scene_tags.h"

namespace game {

// Turns world positions into fractions of the map square and pins the markers there by their
// anchors. update stops without a tagged vehicle, and hides the map and stops when the vehicle is
// off the square. The fractions stay unclamped here because update needs values outside 0..1 for
// that test; worldMin.y holds a world z, and worldSize must not be zero.
engine::Vec2 Minimap::toMap(const engine::Vec3& p) const {
    return {(p.x - worldMin.x) / worldSize, (p.z - worldMin.y) / worldSize};
}

void Minimap::update() {
    engine::SceneObject* car = world().findWithTag(tags::kPlayer);
    if (!car) return;
    const engine::Vec2 at = toMap(car->position());
    const bool onMap = at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f;
    // Switches the picture only when its state differs, not every frame.
    if (map && map->activeSelf() != onMap) setActive(map, onMap);
    if (!onMap) return;
    place(vehicleMarker, at);
    if (engine::SceneObject* goal = Aim::target(world(), car->position(), found_)) {
        if (targetMarker) setActive(&targetMarker->object(), true);
        place(targetMarker, toMap(goal->position()));
    } else if (targetMarker) {
        setActive(&targetMarker->object(), false);
    }
}

void Minimap::place(engine::RectTransform* marker, const engine::Vec2& at) const {
    if (!marker) return;
    // A target beyond the square stays on the edge: (1.3, 0.4) becomes (1.0, 0.4).
    const engine::Vec2 clamped = glm::clamp(at, engine::Vec2(0.0f), engine::Vec2(1.0f));
    marker->anchorMin = clamped;
    marker->anchorMax = clamped;
    marker->anchoredPosition = engine::Vec2(0.0f);
}

void Minimap::describe(engine::TypeBuilder<Minimap>& type) {
    type.field("map", &Minimap::map)
        .field("vehicleMarker", &Minimap::vehicleMarker)
        .field("targetMarker", &Minimap::targetMarker)
        .field("worldMin", &Minimap::worldMin)
        .field("worldSize", &Minimap::worldSize);
}

}  // namespace game

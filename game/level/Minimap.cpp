// Minimap — map markers; see the header.
#include "game/level/Minimap.h"

#include <limits>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/object_switch.h"
#include "game/scene_tags.h"

namespace game {

engine::Vec2 Minimap::toMap(const engine::Vec3& p) const {
    return {(p.x - worldMin.x) / worldSize, (p.z - worldMin.y) / worldSize};
}

void Minimap::update() {
    engine::SceneObject* car = world().findWithTag(tags::kPlayer);
    if (!car) return;
    const engine::Vec2 at = toMap(car->position());
    const bool onMap = at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f;
    if (map && map->activeSelf() != onMap) setActive(map, onMap);
    if (!onMap) return;
    place(vehicleMarker, at);
    if (engine::SceneObject* goal = target(car->position())) {
        if (targetMarker) setActive(&targetMarker->object(), true);
        place(targetMarker, toMap(goal->position()));
    } else if (targetMarker) {
        setActive(&targetMarker->object(), false);
    }
}

engine::SceneObject* Minimap::target(const engine::Vec3& from) {
    // The guidance arrow's order: the pick-up zone, then the checkpoints, then the drop-off.
    for (const char* tag : {tags::kPickUp, tags::kCheckpoint, tags::kDropOff}) {
        found_.clear();
        world().findAllWithTag(tag, found_);
        engine::SceneObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (engine::SceneObject* o : found_) {
            const engine::Vec3 d = o->position() - from;
            if (glm::dot(d, d) < bestDistance) {
                bestDistance = glm::dot(d, d);
                best = o;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

void Minimap::place(engine::RectTransform* marker, const engine::Vec2& at) const {
    if (!marker) return;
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

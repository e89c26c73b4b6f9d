// object_switch — switching scene objects and canvases on and off from menu code.
//
// Scene data may leave a reference empty; switching an empty reference does nothing, so a
// half-wired screen shows what it has instead of crashing.
#pragma once

#include <initializer_list>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace game {

inline void setActive(engine::SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

// "Shows" or "hides" a canvas: its scene object goes on or off.
inline void showCanvas(engine::Canvas* canvas, bool shown) {
    if (canvas) canvas->object().setActive(shown);
}

// Enables or disables the canvas component itself; its object keeps its flag.
inline void enableCanvas(engine::Canvas* canvas, bool enabled) {
    if (canvas) canvas->setEnabled(enabled);
}

// Makes `shown` the only active object of `group`.
inline void showOnly(std::initializer_list<engine::SceneObject*> group,
                     engine::SceneObject* shown) {
    for (engine::SceneObject* o : group)
        setActive(o, o == shown);
}

inline bool activeInTree(const engine::SceneObject* object) {
    return object && object->activeInHierarchy();
}

}  // namespace game

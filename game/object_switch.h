// object_switch — switching scene objects, canvases and labels on and off from game code.
//
// Showing or hiding an object, a canvas or a label means switching its scene object on or
// off. Scene data may leave a reference empty; switching an empty reference does nothing, so
// one missing object costs that one effect and never the rest of the step.
// Depends on: engine scene objects, UI widgets.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_widgets.h"

namespace game {

inline void setActive(engine::SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

inline void setActive(engine::Component* component, bool active) {
    if (component) component->object().setActive(active);
}

inline bool activeInScene(const engine::SceneObject* object) {
    return object && object->activeInHierarchy();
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

// Puts `message` on the label and shows it.
inline void showMessage(engine::Text* label, const std::string& message) {
    if (!label) return;
    label->text = message;
    label->object().setActive(true);
}

}  // namespace game

// scene_switches — the small show/hide steps every level behaviour uses.
//
// Showing or hiding an object, a canvas or a label means switching its scene object on or
// off. A reference the scene left empty is skipped here, so one missing object in the data
// costs that one effect and never the rest of the step.
// Depends on: engine scene objects, UI widgets.
#pragma once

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

// Puts `message` on the label and shows it.
inline void showMessage(engine::Text* label, const std::string& message) {
    if (!label) return;
    label->text = message;
    label->object().setActive(true);
}

}  // namespace game

#include "vehicle/touch_button.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace vehicle {

bool TouchButton::pointerInside() const {
    const engine::Input& in = input();
    // With no finger down and no mouse button held nothing can be inside: the button's screen
    // rectangle is worked out only when a pointer might be.
    if (in.touchCount() == 0 && !in.mouseHeld()) return false;
    const auto* rect = getComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Rect r = rect->screenRect();
    for (int i = 0; i < in.touchCount(); ++i) {
        const engine::Touch& t = in.getTouch(i);
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
            continue;
        if (r.contains(t.position)) return true;
    }
    return in.mouseHeld() && r.contains(in.mousePosition());
}

void TouchButton::update() {
    held_ = heldByCode_ || pointerInside();
    const auto dt = static_cast<float>(time().deltaTime);
    if (held_)
        value_ = std::min(1.0f, value_ + sensitivity * dt);
    else
        value_ = std::max(0.0f, value_ - gravity * dt);
}

void TouchButton::describe(engine::TypeBuilder<TouchButton>& type) {
    type.base<engine::Behaviour>()
        .field("sensitivity", &TouchButton::sensitivity)
        .field("gravity", &TouchButton::gravity);
}

}  // namespace vehicle

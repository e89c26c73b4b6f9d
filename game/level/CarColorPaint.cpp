// CarColorPaint — the stored car colour on the body; see the header.
#include "game/level/CarColorPaint.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/level/ClrScript.h"
#include "game/level/ClrScriptRange.h"
#include "game/level/body_paint.h"
#include "game/state/settings_keys.h"

namespace game {

void CarColorPaint::awake() {
    const int32_t code = settings().getInt(keys::kCarColor);
    if (code < 1 || static_cast<size_t>(code) > colors.size()) return;
    engine::Material* paint = colors[static_cast<size_t>(code - 1)];
    if (!paint) return;
    const auto slot = static_cast<size_t>(std::max<int32_t>(paintSlot, 0));
    if (engine::MeshRenderer* body = paintableRenderer(&object(), slot, log(), "CarColorPaint"))
        body->materials[slot] = paint;
    // The toggles paint at their start, after this: they keep the chosen colour as their own.
    if (auto* toggle = getComponent<ClrScript>()) toggle->red = paint;
    if (auto* toggle = getComponent<ClrScriptRange>()) toggle->red = paint;
}

void CarColorPaint::describe(engine::TypeBuilder<CarColorPaint>& type) {
    type.field("colors", &CarColorPaint::colors).field("paintSlot", &CarColorPaint::paintSlot);
}

}  // namespace game

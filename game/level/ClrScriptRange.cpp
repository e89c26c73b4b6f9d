// ClrScriptRange — red/black paint toggle; see the header.
#include "game/level/ClrScriptRange.h"

#include "game/level/body_paint.h"

namespace game {

void ClrScriptRange::start() {
    engine::MeshRenderer* renderer =
        paintableRenderer(TrainBody, kPaintSlot, log(), "ClrScriptRange");
    if (!renderer) return;
    Mats = renderer->materials;
    Mats[kPaintSlot] = pradoclrRange ? black : red;
    renderer->materials = Mats;
    painted_ = true;
}

void ClrScriptRange::clr() {
    if (!painted_) return;
    if (Mats[kPaintSlot] == black) {
        Mats[kPaintSlot] = red;
        pradoclrRange = false;
    } else {
        Mats[kPaintSlot] = black;
        pradoclrRange = true;
    }
    if (auto* renderer = TrainBody->getComponent<engine::MeshRenderer>())
        renderer->materials = Mats;
}

}  // namespace game

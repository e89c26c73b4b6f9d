// ClrScript — red/brown paint toggle; see the header.
#include "game/level/ClrScript.h"

#include "game/level/body_paint.h"

namespace game {

void ClrScript::start() {
    engine::MeshRenderer* renderer = paintableRenderer(TrainBody, kPaintSlot, log(), "ClrScript");
    if (!renderer) return;
    Mats = renderer->materials;
    Mats[kPaintSlot] = pradoclr ? brown : red;
    renderer->materials = Mats;
    painted_ = true;
}

void ClrScript::clr() {
    if (!painted_) return;
    if (Mats[kPaintSlot] == brown) {
        Mats[kPaintSlot] = red;
        pradoclr = false;
    } else {
        Mats[kPaintSlot] = brown;
        pradoclr = true;
    }
    if (auto* renderer = TrainBody->getComponent<engine::MeshRenderer>())
        renderer->materials = Mats;
}

}  // namespace game

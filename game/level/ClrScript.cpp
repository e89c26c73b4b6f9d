// ClrScript — red/brown paint toggle; see the header.
#include "game/level/ClrScript.h"

#include "engine/core/reflection.h"
#include "game/level/body_paint.h"

namespace game {

// Applies the paint that the shared flag remembers, then lets clr() flip it and store the result
// for later levels. Toggling depends on start() having found a paintable body, since Mats is
// filled there.
void ClrScript::start() {
    painted_ = paintAtStart(TrainBody, slot(), red, brown, pradoclr, Mats, log(), "ClrScript");
}

void ClrScript::clr() {
    if (painted_) pradoclr = togglePaint(TrainBody, slot(), red, brown, Mats);
}

void ClrScript::describe(engine::TypeBuilder<ClrScript>& type) {
    type.field("red", &ClrScript::red)
        .field("brown", &ClrScript::brown)
        .field("TrainBody", &ClrScript::TrainBody)
        .field("paintSlot", &ClrScript::paintSlot)
        .op("clr", &ClrScript::clr);
}

}  // namespace game

// ClrScriptRange — red/black paint toggle; see the header.
#include "game/level/ClrScriptRange.h"

#include "engine/core/reflection.h"
#include "game/level/body_paint.h"

namespace game {

// Works as ClrScript does with black as the second paint, and remembers its choice in a flag of
// its own, so the two toggles do not affect each other. Until start() has succeeded, clr() leaves
// paint and flag unchanged.
void ClrScriptRange::start() {
    painted_ =
        paintAtStart(TrainBody, slot(), red, black, pradoclrRange, Mats, log(), "ClrScriptRange");
}

void ClrScriptRange::clr() {
    if (painted_) pradoclrRange = togglePaint(TrainBody, slot(), red, black, Mats);
}

void ClrScriptRange::describe(engine::TypeBuilder<ClrScriptRange>& type) {
    type.field("red", &ClrScriptRange::red)
        .field("black", &ClrScriptRange::black)
        .field("TrainBody", &ClrScriptRange::TrainBody)
        .field("paintSlot", &ClrScriptRange::paintSlot)
        .op("clr", &ClrScriptRange::clr);
}

}  // namespace game

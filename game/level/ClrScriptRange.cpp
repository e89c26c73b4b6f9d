// ClrScriptRange — red/black paint toggle; see the header.
#include "game/level/ClrScriptRange.h"

#include "engine/core/reflection.h"
#include "game/level/body_paint.h"

namespace game {

void ClrScriptRange::start() {
    painted_ = paintAtStart(TrainBody, kPaintSlot, red, black, pradoclrRange, Mats, log(),
                            "ClrScriptRange");
}

void ClrScriptRange::clr() {
    if (painted_) pradoclrRange = togglePaint(TrainBody, kPaintSlot, red, black, Mats);
}

void ClrScriptRange::describe(engine::TypeBuilder<ClrScriptRange>& type) {
    type.field("red", &ClrScriptRange::red)
        .field("black", &ClrScriptRange::black)
        .field("TrainBody", &ClrScriptRange::TrainBody)
        .op("clr", &ClrScriptRange::clr);
}

}  // namespace game

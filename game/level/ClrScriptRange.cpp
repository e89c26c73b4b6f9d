// ClrScriptRange — red/black paint toggle; see the header.
#include "game/level/ClrScriptRange.h"

#include "game/level/body_paint.h"

namespace game {

void ClrScriptRange::start() {
    painted_ =
        paintAtStart(TrainBody, slot(), red, black, pradoclrRange, Mats, log(), "ClrScriptRange");
}

void ClrScriptRange::clr() {
    if (painted_) pradoclrRange = togglePaint(TrainBody, slot(), red, black, Mats);
}

}  // namespace game

// PondBasin — the hollow of a pond in the shared ground, shown only while the pond's level
// plays.
//
// Every numbered level drives over the same terrain, and many routes cross where another
// level keeps its pond. The terrain is dug under every pond; each level that does not play a
// pond lays the ground it had before back over the hollow (`cover`). This behaviour sits on the
// pond's water volume inside its level object, so switching the level on (once, at set-up)
// takes the cover away. Where two ponds' hollows overlap, their shared cover hides both hollows
// and `ownGround` shows the ground with only this pond dug.
// Depends on: the scene tree (active flags).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class PondBasin : public engine::Behaviour {
public:
    void onEnable() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<PondBasin>& type);

    engine::SceneObject* cover = nullptr;      // the ground laid over the hollow elsewhere
    engine::SceneObject* ownGround = nullptr;  // this pond's own bank where hollows overlap
};

}  // namespace game

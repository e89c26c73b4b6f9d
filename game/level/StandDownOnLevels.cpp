// StandDownOnLevels — traffic kept off near a level's stops; see the header.
#include "game/level/StandDownOnLevels.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/platform/settings_store.h"
#include "game/state/environment_codes.h"
#include "game/state/settings_keys.h"

namespace game {

// Decides once, at scene creation, whether this object takes part. The environment test comes
// first because a level number still stored during a visit could otherwise match the list; an
// empty list leaves the object on.
void StandDownOnLevels::awake() {
    if (environmentFromCode(settings().getInt(keys::kEnv)) != Environment::None) return;
    const int32_t level = settings().getInt(keys::kLevelNumber);
    if (std::find(levels.begin(), levels.end(), level) != levels.end()) object().setActive(false);
}

void StandDownOnLevels::describe(engine::TypeBuilder<StandDownOnLevels>& type) {
    type.field("levels", &StandDownOnLevels::levels);
}

}  // namespace game

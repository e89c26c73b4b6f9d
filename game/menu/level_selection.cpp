// level_selection — opening the numbered levels and storing the chosen one.
#include "game/menu/level_selection.h"

#include "engine/core/engine.h"
#include "game/menu/level_locks.h"
#include "game/state/environment_codes.h"
#include "game/state/settings_keys.h"

namespace game {

void LevelSelection::start() {
    openUnlockedLevels(settings(), keys::kLockCity, keys::kLevelNumber, levelbtn, lockbtn);
}

void LevelSelection::chooseLevel(int level) {
    settings().setInt(keys::kLevelNumber, level);
    settings().setInt(keys::kEnv, codeOf(Environment::None));
}

}  // namespace game

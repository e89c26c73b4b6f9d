// level_selection — opening the numbered levels and storing the chosen one.
#include "game/menu/level_selection.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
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
    // What the level reports name: the passenger mode and the level's index.
    settings().setInt(keys::kMode, keys::kModePassenger);
    settings().setInt(keys::kLevel, level - 1);
}

namespace {

template <size_t... I>
void describeLevelOps(engine::TypeBuilder<LevelSelection>& type, std::index_sequence<I...>) {
    (type.op("Level" + std::to_string(I + 1), &LevelSelection::Level<static_cast<int>(I + 1)>),
     ...);
}

}  // namespace

void LevelSelection::describe(engine::TypeBuilder<LevelSelection>& type) {
    type.field("levelbtn", &LevelSelection::levelbtn).field("lockbtn", &LevelSelection::lockbtn);
    describeLevelOps(type, std::make_index_sequence<kLevelCount>{});
}

}  // namespace game

// level_locks — opening the level buttons that stored progress allows.
//
// Shared by the level list and the environment screen: both raise a lock mark to the chosen
// level and then open buttons 2 to mark, each button's cover going away with it.
#pragma once

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/settings_store.h"

namespace game {

// Raises `lockKey` to the value under `levelKey` when lower, then for entry i while
// i < (lock − 1), re-reading the mark each time, makes button i interactable and hides cover
// i. Entry i stands for level i + 2. Stops at the end of the shorter list.
void openUnlockedLevels(engine::SettingsStore& settings, const char* lockKey, const char* levelKey,
                        const std::vector<engine::SceneObject*>& buttons,
                        const std::vector<engine::SceneObject*>& covers);

}  // namespace game

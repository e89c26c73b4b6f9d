// level_locks — the lock arithmetic of the level list and the environment screen.
#include "game/menu/level_locks.h"

#include "engine/ui/ui_widgets.h"

namespace game {

void openUnlockedLevels(engine::SettingsStore& settings, const char* lockKey, const char* levelKey,
                        const std::vector<engine::SceneObject*>& buttons,
                        const std::vector<engine::SceneObject*>& covers) {
    const int level = settings.getInt(levelKey);
    if (settings.getInt(lockKey) < level) settings.setInt(lockKey, level);
    for (size_t i = 0; i < buttons.size() && i < covers.size(); ++i) {
        // 64-bit so that a mark of INT32_MIN cannot overflow the comparison.
        if (static_cast<long long>(i) >= static_cast<long long>(settings.getInt(lockKey)) - 1)
            break;
        if (buttons[i])
            if (auto* b = buttons[i]->getComponent<engine::Button>()) b->interactable = true;
        if (covers[i]) covers[i]->setActive(false);
    }
}

}  // namespace game

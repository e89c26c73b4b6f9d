// world_test — the whole game on the real level scene "Game", one level at a time.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "game/state/settings_keys.h"
#include "support/game_fixture.h"

namespace world_tests {

class WorldTest : public testing_support::GameTest {
protected:
    // Stores the level and vehicle choice and loads the level scene, as the level list does.
    void loadLevel(int level, int vehicle = 0, bool firstGameDone = true) {
        eng().settings().setInt(game::keys::kLevelNumber, level);
        eng().settings().setInt(game::keys::kPlayer, vehicle);
        eng().settings().setInt(game::keys::kGameFirstTime, firstGameDone ? 1 : 0);
        ASSERT_TRUE(eng().scenes().loadNow("Game")) << "level " << level << ": " << logText();
    }
    std::string logText() const {
        std::string all;
        for (const auto& line : logs_->lines())
            all += line.text + "\n";
        return all;
    }
    engine::SceneObject* vehicle() { return world().findWithTag("Player"); }
    bool lostPanelShown() { return world().find("Lospanel") != nullptr; }
};

}  // namespace world_tests

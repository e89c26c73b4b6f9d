// The real level scene "Game" set up from the stored choice, including a missing choice.
#include <gtest/gtest.h>

#include "engine/platform/settings_store.h"
#include "engine/ui/ui_widgets.h"
#include "game/level/Player.h"
#include "game/level/SoundScript.h"
#include "game/state/settings_keys.h"
#include "support/game_fixture.h"

namespace level_test {
namespace {

namespace keys = game::keys;

class GameScene : public testing_support::GameTest {
protected:
    game::SoundScript& placement() {
        auto* s = world().findComponent<game::SoundScript>();
        if (!s) throw std::runtime_error("no SoundScript in the scene");
        return *s;
    }
    int activeLevelEntries() {
        int on = 0;
        for (engine::SceneObject* entry : placement().level)
            on += entry->activeInHierarchy();
        return on;
    }
    std::vector<engine::SceneObject*> vehicles() {
        auto& s = placement();
        return {s.Jeep, s.Suv, s.Prado, s.RangeRover};
    }
};

TEST_F(GameScene, LevelSevenSwitchesOnItsObjectsTheChosenCarAndCountsItsCheckpoints) {
    eng().settings().setInt(keys::kLevelNumber, 7);
    eng().settings().setInt(keys::kPlayer, 1);
    eng().settings().setInt(keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    ASSERT_EQ(placement().level.size(), 35u);
    EXPECT_TRUE(placement().level[6]->activeInHierarchy());
    EXPECT_EQ(activeLevelEntries(), 1);
    const auto cars = vehicles();
    for (size_t k = 0; k < cars.size(); ++k)
        EXPECT_EQ(cars[k]->activeInHierarchy(), k == 1);

    eng().runFrame();
    auto* mission = placement().Suv->getComponent<game::Player>();
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(mission->Checkpoints, nullptr);
    EXPECT_EQ(mission->Checkpoints->text, std::to_string(world().countWithTag("Cubes")));
    EXPECT_GT(world().countWithTag("Cubes"), 0u);
    EXPECT_EQ(mission->girl, world().findWithTag("girl"));
    EXPECT_FALSE(mission->AdsBtn);
}

TEST_F(GameScene, MissingLevelChoiceStillGivesTheVehicleAndRuns) {
    for (int32_t levelNumber : {0, 36}) {
        SCOPED_TRACE(levelNumber);
        logs().clear();
        eng().settings().setInt(keys::kLevelNumber, levelNumber);
        eng().settings().setInt(keys::kPlayer, 3);
        ASSERT_TRUE(eng().scenes().loadNow("Game"));
        EXPECT_EQ(activeLevelEntries(), 0);
        EXPECT_TRUE(placement().RangeRover->activeInHierarchy());
        EXPECT_TRUE(logs().contains("is not a level of this scene"));
        eng().runFor(2.0);
        EXPECT_EQ(eng().scenes().activeName(), "Game");
    }
}

}  // namespace
}  // namespace level_test

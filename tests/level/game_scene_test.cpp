// The real level scene "Game" set up from the stored choice, including a missing choice.
#include <gtest/gtest.h>

#include <cmath>

#include "app/flow_harness.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_widgets.h"
#include "game/level/Player.h"
#include "game/level/SoundScript.h"
#include "game/level/level_starts.h"
#include "game/state/environment_codes.h"
#include "game/state/settings_keys.h"
#include "support/game_fixture.h"

namespace level_test {
namespace {

namespace keys = game::keys;

// Looks the placement up afresh on each call, so the helpers follow a test that loads "Game" more
// than once.
class GameScene : public testing_support::GameTest {
protected:
    // Throws instead of handing back null, so a scene without the component fails the test at once
    // with a readable reason.
    game::SoundScript& placement() {
        auto* s = world().findComponent<game::SoundScript>();
        if (!s) throw std::runtime_error("no SoundScript in the scene");
        return *s;
    }
    // Adds each bool as 0 or 1. An entry under an inactive parent counts as off, because the
    // hierarchy state is asked and not the entry's own switch.
    int activeLevelEntries() {
        int on = 0;
        for (engine::SceneObject* entry : placement().level)
            on += entry->activeInHierarchy();
        return on;
    }
    // The order is that of the stored vehicle number, so an index can be compared with kPlayer: 1
    // is the Suv, 2 the Prado, 3 the RangeRover.
    std::vector<engine::SceneObject*> vehicles() {
        auto& s = placement();
        return {s.Jeep, s.Suv, s.Prado, s.RangeRover};
    }
};

TEST_F(GameScene, LevelSevenSwitchesOnItsObjectsTheChosenCarAndCountsItsCheckpoints) {
    // The choice has to be stored before loadNow, because the scene sets itself up from these
    // settings.
    eng().settings().setInt(keys::kLevelNumber, 7);
    eng().settings().setInt(keys::kPlayer, 1);
    eng().settings().setInt(keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    ASSERT_EQ(placement().level.size(), 35u);
    // Level numbers start at 1 and the list at 0, so level 7 is entry 6. Together with the count
    // of 1 below, this shows that no other entry is on.
    EXPECT_TRUE(placement().level[6]->activeInHierarchy());
    EXPECT_EQ(activeLevelEntries(), 1);
    const auto cars = vehicles();
    for (size_t k = 0; k < cars.size(); ++k)
        EXPECT_EQ(cars[k]->activeInHierarchy(), k == 1);

    eng().runFrame();
    auto* mission = placement().Suv->getComponent<game::Player>();
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(mission->Checkpoints, nullptr);
    // The label is compared with the zones really in the scene, so the test holds when checkpoints
    // are added or moved. The next check rules out a match of "0" with an empty level.
    EXPECT_EQ(mission->Checkpoints->text, std::to_string(world().countWithTag("Cubes")));
    EXPECT_GT(world().countWithTag("Cubes"), 0u);
    EXPECT_EQ(mission->girl, world().findWithTag("girl"));
    EXPECT_FALSE(mission->AdsBtn);
}

TEST_F(GameScene, MissingLevelChoiceStillGivesTheVehicleAndRuns) {
    // The two numbers just outside the valid range of 1 to 35.
    for (int32_t levelNumber : {0, 36}) {
        SCOPED_TRACE(levelNumber);
        // Without clearing, the message of the pass for 0 would satisfy the log check of the pass
        // for 36.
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

TEST_F(GameScene, PKeyAndPauseButtonPauseALevelButNeverOverItsEndPanel) {
    eng().settings().setInt(keys::kLevelNumber, 2);
    eng().settings().setInt(keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    curbside::FlowHarness flow(eng());
    flow.frames(1);
    engine::SceneObject* pauseMenu = world().findIncludingInactive("PauseCanvas");
    ASSERT_NE(pauseMenu, nullptr);

    // The key stays down over one whole frame, so that the frame's input sees the press before the
    // release.
    flow.keyDown("p");
    flow.frames(1);
    flow.keyUp("p");
    EXPECT_TRUE(pauseMenu->activeInHierarchy());
    // Pausing slows time almost to a stop but not to zero, hence the exact comparison with this
    // tiny scale.
    EXPECT_EQ(eng().time().timeScale, 0.0000001);
    ASSERT_EQ(flow.press("ResumeButton"), "");
    EXPECT_FALSE(pauseMenu->activeInHierarchy());

    // Losing the level brings up the end panel. Both ways to pause are then tried, and the
    // unchanged kEndPanelTimeScale at the end shows that neither touched the time scale.
    placement().Jeep->getComponent<game::Player>()->LoseLevl();
    flow.frames(1);
    flow.keyDown("p");
    flow.frames(1);
    flow.keyUp("p");
    ASSERT_EQ(flow.press("PauseButton"), "");
    EXPECT_FALSE(pauseMenu->activeInHierarchy());
    EXPECT_EQ(eng().time().timeScale, game::Player::kEndPanelTimeScale);
}

// A visit of an environment, free driving or one of its levels, sets up no numbered level,
// whatever "LevelNumber" still holds.
TEST_F(GameScene, EnvironmentVisitSwitchesOnNoNumberedLevelAndStartsThere) {
    // One visit: the environment, the settings key that holds its level, that level, the
    // checkpoints expected and the object that must be present.
    struct Case {
        game::Environment env;
        const char* levelKey;
        int level;  // within the environment; 0 free driving
        size_t checkpoints;
        const char* shown;
    };
    const Case cases[] = {{game::Environment::City, keys::kLevelCity, 0, 0, "City"},
                          {game::Environment::Desert, keys::kLevelDesert, 4, 5, "Desert"},
                          {game::Environment::Forest, keys::kLevelForest, 0, 0, "Forest"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Left over on purpose: if it were still obeyed, a level entry, the mission zones or
        // "Girl2" would turn up below.
        eng().settings().setInt(keys::kLevelNumber, 5);  // a two-passenger level
        eng().settings().setInt(keys::kEnv, game::codeOf(c.env));
        // Settings last from pass to pass, so Desert's level 4 is still stored when Forest is
        // visited. Forest must go by its own key and show 0 checkpoints, not 5.
        eng().settings().setInt(c.levelKey, c.level);
        eng().settings().setInt(keys::kPlayer, 2);
        eng().settings().setInt(keys::kGameFirstTime, 1);
        ASSERT_TRUE(eng().scenes().loadNow("Game"));
        eng().runFrame();
        EXPECT_EQ(activeLevelEntries(), 0);
        EXPECT_NE(world().find(c.shown), nullptr);
        EXPECT_EQ(world().countWithTag("Cubes"), c.checkpoints);
        for (const char* mission : {"cubeget", "cubegive", "girl", "water"})
            EXPECT_EQ(world().countWithTag(mission), 0u) << mission;
        EXPECT_EQ(world().find("Girl2"), nullptr);
        EXPECT_TRUE(placement().Prado->activeInHierarchy());
        // Measured on the ground plane only, with 2 units of play, since the vehicle may already
        // have moved a little in the frame that ran.
        const engine::Vec3 at = placement().Prado->position();
        const engine::Vec3 start = game::environmentStart(c.env)->vehicle;
        EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 2.0f);
        // Three seconds of standing still must not lose the level, for instance through a zone at
        // the starting place.
        eng().runFor(3.0);
        EXPECT_EQ(world().find("Lospanel"), nullptr);
    }
}

}  // namespace
}  // namespace level_test

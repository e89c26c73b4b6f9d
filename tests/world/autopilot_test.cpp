// The autopilot and the mission rules on the real level scene: wins by driving, the first
// game's hold, and the two ways a careless driver loses.
#include <cmath>
#include <sstream>

#include "app/autopilot.h"
#include "app/autoplay.h"
#include "engine/physics/box_collider.h"
#include "game/state/vehicle_choice.h"
#include "vehicle/vehicle_controller.h"
#include "world_test.h"

namespace world_tests {
namespace {

class AutopilotScenario : public WorldTest {
protected:
    // Steers straight at `goal` at full throttle, as a driver who ignores the rules would.
    void driveAt(const engine::Vec3& goal) {
        engine::SceneObject* v = vehicle();
        const engine::Vec3 to = goal - v->position();
        const float side = glm::dot(to, v->right()), ahead = glm::dot(to, v->forward());
        const float steer = std::clamp(std::atan2(side, ahead) / 0.5f, -1.0f, 1.0f);
        v->getComponent<vehicle::VehicleController>()->setInputOverride(1.0f, 0.0f, steer);
    }
    // Runs the autopilot until the stored level moves on or `seconds` of game time pass.
    bool autopilotWins(int level, double seconds) {
        curbside::Autopilot pilot(eng());
        pilot.beginLevel();
        const double start = eng().time().time;
        while (eng().time().time - start < seconds) {
            pilot.step();
            eng().runFrame();
            if (eng().settings().getInt(game::keys::kLevelNumber) != level) return true;
            if (lostPanelShown()) return false;
        }
        return false;
    }
};

TEST_F(AutopilotScenario, WinsATwoPassengerLevelThroughItsSecondStage) {
    loadLevel(10, 1);
    curbside::Autopilot pilot(eng());
    pilot.beginLevel();
    bool secondStageSeen = false;
    for (int frame = 0; frame < 60 * 240; ++frame) {
        pilot.step();
        eng().runFrame();
        secondStageSeen |= world().find("Level10Second") != nullptr;
        if (eng().settings().getInt(game::keys::kLevelNumber) != 10 || lostPanelShown()) break;
    }
    EXPECT_TRUE(secondStageSeen);
    EXPECT_EQ(eng().settings().getInt(game::keys::kLevelNumber), 11);
    EXPECT_FALSE(lostPanelShown());
}

TEST_F(AutopilotScenario, WaitsOutTheFirstGameHoldAndStillWins) {
    loadLevel(4, 0, /*firstGameDone=*/false);
    const engine::Vec3 start = vehicle()->position();
    // During the intro the vehicle cannot leave its spot even at full throttle.
    for (int frame = 0; frame < 60 * 10; ++frame) {
        driveAt(world().findWithTag("cubeget")->position());
        eng().runFrame();
    }
    const engine::Vec3 held = vehicle()->position();
    EXPECT_LT(std::hypot(held.x - start.x, held.z - start.z), 0.3f);
    loadLevel(4, 0, /*firstGameDone=*/false);
    EXPECT_TRUE(autopilotWins(4, 240));
    EXPECT_EQ(eng().settings().getInt(game::keys::kGameFirstTime), 1);
}

// A bus whose front catches a post it cannot see (as a long vehicle's nose catches a corner)
// backs out and tries again; with the post gone it goes on to win.
TEST_F(AutopilotScenario, ABusWedgedAgainstAPostBacksOutAndWins) {
    loadLevel(26, game::busChoice(0));
    curbside::Autopilot pilot(eng());
    pilot.beginLevel();
    engine::SceneObject* post = nullptr;
    bool backedOut = false;
    const double start = eng().time().time;
    while (eng().time().time - start < 240 &&
           eng().settings().getInt(game::keys::kLevelNumber) == 26 && !lostPanelShown()) {
        pilot.step();
        engine::SceneObject& bus = *vehicle();
        if (!post && eng().time().time - start > 3.0) {
            // Square across its nose, a little off its middle, so only one front corner meets it.
            post = &world().createObject("Post");
            post->setPosition(bus.position() + bus.forward() * 7.0f + bus.right() * 0.8f +
                              engine::Vec3(0.0f, 1.0f, 0.0f));
            post->setRotation(bus.rotation());
            post->addComponent<engine::BoxCollider>().size = {1.0f, 3.0f, 1.0f};
        }
        const bool reversing = pilot.lastCommand().throttle < 0.0f;
        if (reversing && post && !backedOut) post->setActive(false);
        backedOut |= reversing;
        eng().runFrame();
    }
    EXPECT_TRUE(backedOut);
    EXPECT_EQ(eng().settings().getInt(game::keys::kLevelNumber), 27);
    EXPECT_FALSE(lostPanelShown());
}

TEST_F(AutopilotScenario, RunningOverTheWaitingPassengerLosesTheLevel) {
    loadLevel(3, 2);
    for (int frame = 0; frame < 60 * 15 && !lostPanelShown(); ++frame) {
        if (engine::SceneObject* girl = world().findWithTag("girl")) driveAt(girl->position());
        eng().runFrame();
    }
    EXPECT_TRUE(lostPanelShown());
    EXPECT_EQ(eng().settings().getInt(game::keys::kLevelNumber), 3);
}

TEST_F(AutopilotScenario, DrivingIntoThePondLosesTheLevelAsWater) {
    loadLevel(1, 3);
    curbside::Autopilot watcher(eng());  // only watches: it tells water from other losses
    watcher.beginLevel();
    engine::SceneObject* pond = world().findWithTag("water");
    ASSERT_NE(pond, nullptr);
    for (int frame = 0; frame < 60 * 30 && !lostPanelShown(); ++frame) {
        driveAt(pond->position());
        eng().runFrame();
        watcher.observe();
    }
    EXPECT_TRUE(watcher.sawWater());
    EXPECT_TRUE(lostPanelShown());
}

// A level counts as won when the player sees it won: the win panel is up (the stored level
// moves on two seconds before it shows).
TEST_F(AutopilotScenario, AutoplayCountsAWinOnceTheWinPanelIsUp) {
    eng().settings().setInt(game::keys::kGameFirstTime, 1);
    std::ostringstream out;
    curbside::AutoplayOptions options;
    options.levels = "4";
    options.bus = 3;
    EXPECT_EQ(curbside::runAutoplay(eng(), options, out), 0) << out.str();
    EXPECT_NE(out.str().find("1 passed, 0 failed"), std::string::npos) << out.str();
    EXPECT_NE(world().find("Cmpltpanel"), nullptr);
    EXPECT_EQ(vehicle()->name(), "Bus3");
    EXPECT_EQ(eng().settings().getInt(game::keys::kBusNumber), 3);
}

// A data folder last used for Free Ride still holds "env": autoplay starts numbered levels,
// as the level list does.
TEST_F(AutopilotScenario, AutoplayClearsALeftOverEnvironmentVisit) {
    eng().settings().setInt(game::keys::kGameFirstTime, 1);
    eng().settings().setInt(game::keys::kEnv, 1);
    eng().settings().setInt(game::keys::kLevelCity, 1);
    std::ostringstream out;
    curbside::AutoplayOptions options;
    options.levels = "1";
    EXPECT_EQ(curbside::runAutoplay(eng(), options, out), 0) << out.str();
    EXPECT_EQ(eng().settings().getInt(game::keys::kEnv), 0);
    EXPECT_EQ(world().find("City"), nullptr);
}

TEST(LevelList, ParsesNumbersRangesAndListsAndRejectsTheRest) {
    using curbside::parseLevelList;
    EXPECT_EQ(parseLevelList("7"), (std::vector<int>{7}));
    EXPECT_EQ(parseLevelList("1-3,9"), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(parseLevelList("3,5,9"), (std::vector<int>{3, 5, 9}));
    EXPECT_EQ(parseLevelList("1-35")->size(), 35u);
    for (const char* bad : {"", "0", "36", "1-36", "5-3", "a", "1,,2", "1-", "-4", "7 "})
        EXPECT_FALSE(parseLevelList(bad)) << bad;
}

}  // namespace
}  // namespace world_tests

// The cameras of the real level scene: the first game's intro flight, the pull-in over the town
// centre's close ground and the free-look view.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/flow_harness.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_manager.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/settings_store.h"
#include "game/level/AnotherCamera.h"
#include "game/level/LevelChaseCamera.h"
#include "game/state/settings_keys.h"
#include "support/game_fixture.h"

namespace level_test {
namespace {

namespace keys = game::keys;
using engine::Vec3;

class SceneCameras : public testing_support::GameTest {
protected:
    bool loadLevel(int32_t level, int32_t vehicle = 0) {
        eng().settings().setInt(keys::kLevelNumber, level);
        eng().settings().setInt(keys::kPlayer, vehicle);
        return eng().scenes().loadNow("Game");
    }
    engine::SceneObject& camera() { return *world().find("Main Camera"); }
    game::LevelChaseCamera& chase() { return *camera().getComponent<game::LevelChaseCamera>(); }
    bool introRunning() {
        return camera().getComponent<engine::Animator>()->enabled() && !chase().enabled();
    }
    engine::SceneObject& vehicle() { return *world().findWithTag("Player"); }
    engine::SceneObject* drawnTarget() {
        std::string why;
        return curbside::FlowHarness(eng()).cameraTarget(why);
    }
};

TEST_F(SceneCameras, FirstGameFliesOverTheTownAndLandsBehindTheVehicleOnlyOnce) {
    ASSERT_TRUE(loadLevel(1));
    eng().runFor(1.0);
    ASSERT_TRUE(introRunning());
    const Vec3 early = camera().position();
    EXPECT_GT(early.y - vehicle().position().y, 40.0f);  // high over the town
    eng().runFor(7.0);
    EXPECT_GT(glm::length(camera().position() - early), 50.0f);  // flying, not hanging

    eng().runFor(8.9);  // 16.9 s in
    ASSERT_TRUE(introRunning());
    const Vec3 behind = vehicle().position() - vehicle().forward() * 10.0f;
    EXPECT_LT(glm::length(camera().position() - behind), 4.0f);
    float longestStep = 0.0f;  // the hand-over to the vehicle camera does not jump
    for (int frame = 0; frame < 12; ++frame) {
        const Vec3 before = camera().position();
        eng().runFrame();
        longestStep = std::max(longestStep, glm::length(camera().position() - before));
    }
    EXPECT_LT(longestStep, 0.3f);
    EXPECT_FALSE(introRunning());
    EXPECT_EQ(drawnTarget(), &vehicle());

    // A restart of the level, and a later start of the application, go straight to driving.
    ASSERT_TRUE(loadLevel(1));
    eng().runFrame();
    EXPECT_FALSE(introRunning());
    restartGame();
    ASSERT_TRUE(loadLevel(1));
    eng().runFrame();
    EXPECT_FALSE(introRunning());
    EXPECT_EQ(eng().settings().getInt(keys::kGameFirstTime), 1);
}

TEST_F(SceneCameras, VehicleCameraPullsInOnlyOverCloseGround) {
    eng().settings().setInt(keys::kGameFirstTime, 1);
    struct Case {
        int32_t level, env;
        const char* ground;  // close-ground strip the vehicle is put on, or none
        float distance;
    };
    const Case cases[] = {
        {1, 0, nullptr, 10.0f},       // level 1 opens among the flats, clear of the strips
        {13, 0, nullptr, 10.0f},      // level 13 out in the hills
        {1, 0, "CloseGround", 5.0f},  // a street of the town centre
        {1, 1, nullptr, 5.0f},        // the city's streets between towers
        {1, 2, nullptr, 10.0f},       // the open desert
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", env " << c.env);
        eng().settings().setInt(keys::kEnv, c.env);
        ASSERT_TRUE(loadLevel(c.level));
        if (c.ground) {
            engine::SceneObject* strips = world().find(c.ground);
            ASSERT_NE(strips, nullptr);
            ASSERT_FALSE(strips->children().empty());
            const engine::SceneObject& strip = *strips->children().front();
            vehicle().setRotation(strip.rotation());
            vehicle().setPosition(strip.position() + Vec3{0.0f, 1.0f, 0.0f});
        }
        eng().runFor(1.0);
        EXPECT_EQ(chase().distance, c.distance);
        EXPECT_EQ(chase().show, c.distance == 5.0f);
    }
}

TEST_F(SceneCameras, LookButtonAndKeyCSwitchToAFreeLookViewRoundTheDrivenVehicle) {
    eng().settings().setInt(keys::kGameFirstTime, 1);
    ASSERT_TRUE(loadLevel(7, 2));
    eng().runFor(1.0);
    ASSERT_EQ(curbside::FlowHarness(eng()).press("LookButton"), "");
    engine::SceneObject& view = *world().find("FreeLookCamera");
    EXPECT_EQ(drawnTarget(), &vehicle());
    EXPECT_EQ(vehicle().name(), "Prado");
    EXPECT_NEAR(glm::length(view.position() - vehicle().position()), 9.0f, 1e-3);

    // The first drag turns the view from where it came on.
    auto& orbit = *view.getComponent<game::AnotherCamera>();
    const float yaw = orbit.yaw();
    engine::Touch drag;
    drag.phase = engine::TouchPhase::Moved;
    drag.deltaPosition = {40.0f, 0.0f};
    keys().setTouches({drag});
    eng().runFrame();
    keys().setTouches({});
    EXPECT_NEAR(orbit.yaw(), yaw + 40.0f * orbit.xSpeed * 0.02f, 1e-3);

    keys().setKey("c", true);
    eng().runFrame();
    keys().setKey("c", false);
    EXPECT_FALSE(view.activeSelf());
    EXPECT_EQ(drawnTarget(), &vehicle());
    EXPECT_TRUE(chase().enabled());
}

}  // namespace
}  // namespace level_test

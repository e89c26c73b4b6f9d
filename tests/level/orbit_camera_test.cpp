// The two orbit cameras: the angle clamp, the pointer-steered camera's limits and the
// touch-dragged camera's unlimited yaw and jump-free start.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/level/AnotherCamera.h"
#include "game/level/Camera_Orb.h"
#include "level/level_test.h"

namespace level_test {
namespace {

using engine::Vec3;

TEST(ClampAngle, WrapsOnceEachWayThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {-370, -20, 80, -10},  // wrapped once, then within the limits
        {-370, 0, 80, 0},      // wrapped, then clamped
        {370, -360, 360, 10}, {-720, -400, 400, -360}, {30, -20, 80, 30},
        {-25, -20, 80, -20},  {95, -20, 80, 80},       {360, -400, 400, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(game::Camera_Orb::ClampAngle(c.angle, c.min, c.max), c.expected);
        EXPECT_FLOAT_EQ(game::AnotherCamera::ClampAngle(c.angle, c.min, c.max), c.expected);
    }
}

json orbitScene(const std::string& type, json cameraPose) {
    json camera = object("camera", {{"components", {component(type, {{"target", "target"}})}}});
    camera.update(cameraPose);
    return {{"objects", {object("target", {{"position", {5, 0, 5}}}), camera}}};
}

class Orbit : public LevelTest {
protected:
    // Distance to the target and the direction the camera looks, which must meet the target.
    void expectOrbiting(float distance) {
        const Vec3 offset = obj("target").position() - obj("camera").position();
        EXPECT_NEAR(glm::length(offset), distance, 1e-3);
        const Vec3 look = obj("camera").forward();
        EXPECT_NEAR(glm::dot(glm::normalize(offset), look), 1.0f, 1e-4);
    }
    void drag(Vec3 delta) {
        engine::Touch t;
        t.phase = engine::TouchPhase::Moved;
        t.deltaPosition = {delta.x, delta.y};
        keys().setTouches({t});
        eng().runFrame();
    }
};

TEST_F(Orbit, PointerCameraStopsAtItsYawAndPitchLimits) {
    ASSERT_TRUE(load(orbitScene("Camera_Orb", {{"rotation", {10, 30, 0}}})));
    eng().runFrame();
    auto& orb = comp<game::Camera_Orb>("camera");
    EXPECT_NEAR(orb.yaw(), 30.0f, 1e-3);
    EXPECT_NEAR(orb.pitch(), 10.0f, 1e-3);
    expectOrbiting(10.0f);
    // "Mouse X" and "Mouse Y" gain 0.1 per pixel: 100 px right is 10 units, 500 degrees of yaw.
    for (int i = 0; i < 3; ++i) {
        keys().movePointer({100, 0});
        eng().runFrame();
        EXPECT_FLOAT_EQ(orb.yaw(), 80.0f);
    }
    keys().movePointer({0, 100});  // moving up tilts the camera down, to its lowest pitch
    eng().runFrame();
    EXPECT_FLOAT_EQ(orb.pitch(), -20.0f);
    keys().movePointer({0, -100});
    eng().runFrame();
    EXPECT_FLOAT_EQ(orb.pitch(), 80.0f);
    keys().movePointer({-1000, 0});
    eng().runFrame();
    EXPECT_FLOAT_EQ(orb.yaw(), -20.0f);
    expectOrbiting(10.0f);
}

TEST_F(Orbit, TouchCameraCountsYawPastFullCirclesAndKeepsPitchInItsLimits) {
    // Pitched 10 degrees below the horizon in the scene: it reads −10, not 350 clamped to 80.
    ASSERT_TRUE(load(orbitScene("AnotherCamera", {{"rotation", {-10, 20, 0}}})));
    eng().runFrame();
    auto& cam = comp<game::AnotherCamera>("camera");
    const Vec3 before = obj("camera").position();
    EXPECT_NEAR(cam.pitch(), -10.0f, 1e-3);
    drag({1, 0, 0});  // one pixel: 5 degrees of yaw from the scene pose, no jump
    EXPECT_NEAR(cam.yaw(), 25.0f, 1e-3);
    EXPECT_NEAR(cam.pitch(), -10.0f, 1e-3);
    EXPECT_NEAR(obj("camera").eulerAngles().x, 350.0f, 1e-2);
    for (int i = 0; i < 10; ++i)
        drag({100, 0, 0});  // 500 degrees each
    EXPECT_NEAR(cam.yaw(), 5025.0f, 1e-1);
    drag({0, 1000, 0});
    EXPECT_FLOAT_EQ(cam.pitch(), -20.0f);
    drag({0, -1000, 0});
    EXPECT_FLOAT_EQ(cam.pitch(), 80.0f);
    expectOrbiting(10.0f);

    // Without a moving touch it stays put, even when the target moves.
    const Vec3 placed = obj("camera").position();
    EXPECT_NE(placed, before);
    obj("target").setPosition({50, 0, 50});
    engine::Touch still;
    still.phase = engine::TouchPhase::Stationary;
    still.deltaPosition = {40, 40};
    keys().setTouches({still});
    eng().runFrame();
    keys().setTouches({});
    eng().runFrame();
    EXPECT_EQ(obj("camera").position(), placed);
}

TEST_F(Orbit, WithoutATargetNeitherCameraMoves) {
    for (const char* type : {"Camera_Orb", "AnotherCamera"}) {
        SCOPED_TRACE(type);
        json scene = orbitScene(type, {{"position", {1, 2, 3}}});
        scene["objects"][1]["components"][0]["target"] = nullptr;
        ASSERT_TRUE(load(scene));
        eng().runFrame();
        drag({50, 50, 0});
        keys().movePointer({50, 50});
        eng().runFrame();
        EXPECT_EQ(obj("camera").position(), Vec3(1, 2, 3));
    }
}

}  // namespace
}  // namespace level_test

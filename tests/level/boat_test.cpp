// The boat on water: floating, thrust, rudder, drag, roll, leaving the water; the water's
// texture scroll and the shallow-water splashes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/asset.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/Player.h"
#include "game/water/BoatController.h"
#include "game/water/WaterEnterEffect.h"
#include "game/water/WaterMove.h"
#include "game/water/WaterSurface.h"
#include "level/level_test.h"
#include "vehicle/touch_button.h"

namespace level_test {
namespace {

using engine::Vec3;

// A lake whose top lies at y = 0, the boat with its three buttons; no gravity on the buttons.
json lakeScene(json boatPose, json boatFields = json::object()) {
    boatFields["gasPedalUI"] = "gas";
    boatFields["leftArrowUI"] = "left";
    boatFields["rightArrowUI"] = "right";
    json boat = object("boat", {{"components",
                                 {component("BoxCollider", {{"size", {3, 3, 6}}}),
                                  component("BoatController", boatFields)}}});
    boat.update(boatPose);
    return {{"objects",
             {object("lake", {{"position", {0, -50, 0}},
                              {"components",
                               {component("BoxCollider", {{"size", {2000, 100, 2000}}}),
                                component("WaterSurface")}}}),
              object("gas", {{"components", {component("TouchButton")}}}),
              object("left", {{"components", {component("TouchButton")}}}),
              object("right", {{"components", {component("TouchButton")}}}), boat}}};
}

class Boat : public LevelTest {
protected:
    game::BoatController& boat() { return comp<game::BoatController>("boat"); }
    engine::Rigidbody& body() { return comp<engine::Rigidbody>("boat"); }
    void hold(const char* button, bool held = true) {
        comp<vehicle::TouchButton>(button).setHeld(held);
    }
};

TEST_F(Boat, SetsUpItsBodyAndFloatsWithItsOriginHalfAMetreAboveTheWater) {
    ASSERT_TRUE(load(lakeScene({{"position", {0, 2, 0}}})));
    eng().runFrame();
    EXPECT_FLOAT_EQ(body().mass, 3000.0f);
    EXPECT_FLOAT_EQ(body().drag, 0.1f);
    EXPECT_FLOAT_EQ(body().angularDrag, 0.8f);
    EXPECT_EQ(body().centerOfMass, Vec3(0, -0.5f, 0));
    EXPECT_EQ(body().interpolation, engine::RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(comp<engine::AudioSource>("boat").loop);
    EXPECT_FLOAT_EQ(comp<game::WaterSurface>("lake").waterLevel(), 0.0f);
    EXPECT_TRUE(comp<engine::BoxCollider>("lake").isTrigger);
    // s = 1/3 carries 3000 kg with 9000 of volume: the origin settles 0.5 above the top.
    eng().runFor(30.0);
    EXPECT_NEAR(obj("boat").position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body().velocity()), 0.0f, 0.05f);
}

TEST_F(Boat, FullGasPushesAlongTheHeadingAndTheRudderTurnsItWithoutReverse) {
    ASSERT_TRUE(load(lakeScene({{"position", {0, 0.5, 0}}})));
    eng().runFor(0.5);
    hold("gas");
    hold("right");
    eng().runFor(1.0);  // the buttons rise at 5 per second: full after 0.2 s
    EXPECT_FLOAT_EQ(boat().motorValue(), 5.0f);
    EXPECT_FLOAT_EQ(boat().steerValue(), 5.0f);
    // Under way with the rudder to the right the bow swings to +x (a heading above 0).
    const Vec3 v = body().velocity();
    EXPECT_GT(v.z, 1.0f);
    EXPECT_GT(obj("boat").eulerAngles().y, 0.5f);
    EXPECT_LT(obj("boat").eulerAngles().y, 90.0f);
    hold("right", false);
    hold("left");
    eng().runFor(1.0);
    EXPECT_FLOAT_EQ(boat().steerValue(), -5.0f);
    hold("gas", false);
    eng().runFor(1.0);
    EXPECT_FLOAT_EQ(boat().motorValue(), 0.0f);  // no reverse
}

TEST_F(Boat, FullRightDeflectsTheThrustByTwoAndAQuarterDegrees) {
    ASSERT_TRUE(load(lakeScene({{"position", {0, 10, 0}}})));  // above the water: no forces
    eng().runFrame();
    body().useGravity = false;
    hold("gas");
    hold("right");
    eng().runFor(0.5);
    // Put at rest into the water: the first step's push is the thrust alone sideways (no speed,
    // so no drag and no rudder torque).
    obj("boat").setPosition({0, 0.5f, 0});
    body().setVelocity(Vec3(0.0f));
    ASSERT_TRUE(eng().runUntil([&] { return std::abs(body().velocity().z) > 0.0f; }, 1.0));
    const Vec3 v = body().velocity();
    EXPECT_NEAR(glm::degrees(std::atan2(-v.x, v.z)), 2.25f, 0.05f);  // towards −right
}

TEST_F(Boat, NoThrustWhileTheSternIsOutOfTheWater) {
    // Origin 4 above the top: the stern point (1.5 below the origin) stays above the water.
    ASSERT_TRUE(load(lakeScene({{"position", {0, 4, 0}}})));
    eng().runFrame();
    body().useGravity = false;
    body().setVelocity(Vec3(0.0f));
    hold("gas");
    eng().runFor(1.0);
    EXPECT_FLOAT_EQ(boat().motorValue(), 5.0f);
    EXPECT_NEAR(body().velocity().z, 0.0f, 1e-4);
}

TEST_F(Boat, RudderTorqueGrowsWithSpeedSquaredAndKeepsItsSenseBackwards) {
    ASSERT_TRUE(load(lakeScene({{"position", {0, 0.5, 0}}})));
    eng().runFrame();
    hold("right");
    eng().runFor(0.5);
    // At rest the rudder turns nothing.
    EXPECT_NEAR(body().angularVelocity().y, 0.0f, 1e-3);
    float turn[2];
    for (int k = 0; k < 2; ++k) {
        body().setVelocity({0, 0, k == 0 ? 3.0f : -3.0f});
        body().setAngularVelocity(Vec3(0.0f));
        eng().runFrames(2);
        turn[k] = body().angularVelocity().y;
    }
    EXPECT_GT(turn[0], 1e-3f);  // right rudder turns the bow to +x: about +y
    EXPECT_NEAR(turn[1], turn[0], 0.2f * turn[0]);
}

TEST_F(Boat, RollIsTakenOutEachFrame) {
    ASSERT_TRUE(load(lakeScene({{"position", {0, 0.5, 0}}, {"rotation", {5, 40, 0}}})));
    eng().runFrame();
    obj("boat").setEulerAngles({5, 40, 25});  // a collision rolled it
    eng().runFrame();
    const Vec3 e = obj("boat").eulerAngles();
    EXPECT_NEAR(e.z, 0.0f, 1e-2);
    EXPECT_NEAR(e.y, 40.0f, 0.5f);
}

TEST_F(Boat, LeavingTheWaterStopsItsForcesFromTheNextStep) {
    ASSERT_TRUE(load(lakeScene({{"position", {0, 0.5, 0}}})));
    eng().runFor(0.5);
    EXPECT_TRUE(boat().inWater());
    obj("lake").setActive(false);
    body().setVelocity({0, 0, 10});
    eng().runFrames(10);
    EXPECT_FALSE(boat().inWater());
    // Only gravity and the body's own drag of 0.1 now: falling, barely braked.
    EXPECT_LT(body().velocity().y, -1.0f);
    EXPECT_GT(body().velocity().z, 9.7f);
}

TEST_F(LevelTest, WaterScrollsPerFrameAndShallowWaterSplashesWhileTheFlagHolds) {
    json scene = {
        {"materials", {{{"name", "t/water"}, {"color", {0.2, 0.4, 0.8, 1}}}}},
        {"objects",
         {object("water",
                 {{"components",
                   {component("MeshRenderer", {{"mesh", "plane"}, {"materials", {"t/water"}}}),
                    component("WaterMove")}}}),
          object("car", {{"tag", "Player"}, {"components", {component("Player")}}}),
          object("splash", {{"position", {0, -100, 0}},
                            {"components", {component("ParticleSystem", {{"duration", 0.5}})}}}),
          object("patch",
                 {{"position", {7, 0, 3}},
                  {"components",
                   {component("WaterEnterEffect", {{"parti", "splash"}, {"plyi", "car"}})}}})}}};
    ASSERT_TRUE(load(scene));
    eng().runFrames(10);
    auto* material = comp<engine::MeshRenderer>("water").materials[0].get();
    EXPECT_NEAR(material->mainTextureOffset.x, 0.001f, 1e-6);
    EXPECT_NEAR(material->mainTextureOffset.y, 0.001f, 1e-6);

    auto& patch = comp<game::WaterEnterEffect>("patch");
    EXPECT_EQ(patch.lastSplash(), nullptr);
    comp<game::Player>("car").effectEnt = true;
    eng().runFrame();
    ASSERT_NE(patch.lastSplash(), nullptr);
    engine::SceneObject* first = patch.lastSplash();
    EXPECT_EQ(first->position(), Vec3(7, 0, 3));
    eng().runFrame();
    EXPECT_NE(patch.lastSplash(), first);  // one splash every frame
    comp<game::Player>("car").effectEnt = false;
    const std::string cloneName = first->name();
    eng().runFor(0.6);
    EXPECT_EQ(world().findIncludingInactive(cloneName), nullptr);  // gone after the duration
}

}  // namespace
}  // namespace level_test

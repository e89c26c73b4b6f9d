// Kinematic bodies moved once a frame: the speed Bullet is given for them, and what their turn
// may do to a body they touch.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"

namespace {

using namespace engine;

class KinematicPushTest : public physics_test::PhysicsTest {};

// 60 frames a second meet 50 physics steps: some steps come after two frames' moves, the rest
// after one. Each step must still see the body's own speed, not the move over the step's length.
TEST_F(KinematicPushTest, ABodyMovedEachFrameMovesAtItsOwnSpeedInEveryStep) {
    SceneObject& car = box("car", Vec3(0, 1, 0), Vec3(2, 1, 4));
    Rigidbody& rb = body(car, 1500.0f, false);
    rb.isKinematic = true;
    constexpr float kSpeed = 6.0f;
    int checked = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const int before = physics().stepCount();
        eng().runFrame();
        if (frame > 2 && physics().stepCount() > before) {
            EXPECT_NEAR(rb.velocity().z, kSpeed, 0.01f) << "frame " << frame;
            ++checked;
        }
        car.setPosition(car.position() + Vec3(0, 0, kSpeed / 60.0f));
    }
    EXPECT_GT(checked, 40);
}

// A long body pivoting on the spot (a bus turning round at its loop's end, 4 rad/s) sweeps its
// end through a car standing beside it: the car is pushed aside, not launched.
TEST_F(KinematicPushTest, APivotingBusPushesAStoppedCarAsideWithoutLaunchingIt) {
    box("ground", Vec3(0, -0.5f, 0), Vec3(60, 1, 60));
    SceneObject& bus = box("bus", Vec3(0, 1.3f, 0), Vec3(2.5f, 2.5f, 12));
    body(bus, 1500.0f, false).isKinematic = true;
    SceneObject& car = box("car", Vec3(2.4f, 0.6f, 4.5f), Vec3(1.9f, 1.2f, 4.2f));
    Rigidbody& carBody = body(car, 1300.0f);
    steps(20);  // the car settles on the ground
    float fastest = 0.0f;
    float turned = 0.0f;
    while (turned < 1.2f) {
        turned += 4.0f / 60.0f;
        bus.setRotation(glm::angleAxis(turned, Vec3(0, 1, 0)));
        eng().runFrame();
        fastest = std::max(fastest, glm::length(carBody.velocity()));
    }
    EXPECT_GT(glm::distance(car.position(), Vec3(2.4f, 0.6f, 4.5f)), 0.5f);  // it was touched
    EXPECT_LT(fastest, 4.0f);  // m/s; the bus's end swings at some 24 m/s
}

}  // namespace

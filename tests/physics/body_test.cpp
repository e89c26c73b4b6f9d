// Rigid bodies: movement locks under a push, forces at a point, pose sync both ways, waking
// a sleeping body.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

class BodyTest : public physics_test::PhysicsTest {};

// Pushes a body sideways and up-ish for a second with the given locks.
struct LockCase {
    RigidbodyConstraints locks;
    bool movesX, movesY, movesZ, turns;
};

TEST_F(BodyTest, MovementLocksHoldAPushedBody) {
    const RigidbodyConstraints horizontal =
        RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    for (const LockCase c :
         {LockCase{RigidbodyConstraints::None, true, true, true, true},
          LockCase{horizontal, false, true, false, true},
          LockCase{RigidbodyConstraints::FreezePosition, false, false, false, true},
          LockCase{RigidbodyConstraints::FreezeAll, false, false, false, false}}) {
        SceneObject& o = box("crate", {0, 10, 0}, {1, 1, 1});
        Rigidbody& rb = body(o, 10.0f);
        rb.setConstraints(c.locks);
        for (int i = 0; i < 50; ++i) {
            rb.addForceAtPosition({200, 0, 150}, o.position() + Vec3(0, 0.5f, 0));
            steps(1);
        }
        const Vec3 p = o.position();
        const int locks = static_cast<int>(c.locks);
        EXPECT_EQ(std::abs(p.x) > 0.1f, c.movesX) << locks << " x " << p.x;
        EXPECT_EQ(std::abs(p.y - 10.0f) > 0.1f, c.movesY) << locks << " y " << p.y;
        EXPECT_EQ(std::abs(p.z) > 0.1f, c.movesZ) << locks << " z " << p.z;
        EXPECT_EQ(std::abs(glm::dot(o.up(), kUp) - 1.0f) > 1e-3f, c.turns) << locks;
        world().destroy(o);
        eng().runFrame();
    }
}

TEST_F(BodyTest, UnlockingLetsTheBodyMoveAgain) {
    SceneObject& o = box("crate", {0, 0, 0}, {1, 1, 1});
    Rigidbody& rb = body(o, 1.0f, false);
    rb.constraints = RigidbodyConstraints::FreezeAll;
    rb.setVelocity({3, 0, 0});
    steps(10);
    EXPECT_NEAR(o.position().x, 0.0f, 1e-4f);
    rb.constraints = RigidbodyConstraints::None;
    rb.setVelocity({3, 0, 0});
    steps(10);
    EXPECT_NEAR(o.position().x, 0.6f, 0.02f);
}

TEST_F(BodyTest, LiftAtAPointRaisesAndTiltsABox) {
    // Like a hull in water: a lift larger than the weight, off-centre towards +x.
    SceneObject& hull = box("hull", {0, 0, 0}, {2, 1, 4});
    Rigidbody& rb = body(hull, 100.0f);
    rb.drag = 0.1f;
    rb.angularDrag = 0.8f;
    rb.setCenterOfMass({0, -0.25f, 0});
    const Vec3 g = physics().gravity();
    for (int i = 0; i < 25; ++i) {
        rb.addForceAtPosition(-g * 100.0f * 1.5f, hull.transformPoint({0.8f, 0, 0}));
        steps(1);
    }
    EXPECT_GT(hull.position().y, 0.2f);          // net lift of half the weight for 0.5 s
    EXPECT_GT(hull.right().y, 0.05f);            // the lifted side came up
    EXPECT_NEAR(hull.forward().y, 0.0f, 1e-3f);  // no pitch: the lift sits on the x axis
    EXPECT_NEAR(rb.worldCenterOfMass().y, hull.transformPoint({0, -0.25f, 0}).y, 1e-3f);
}

TEST_F(BodyTest, ForceModesScaleAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step of a (10, 0, 0) push on 2 kg
    };
    for (const Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                         Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
        SceneObject& o = box("crate", {0, 0, 0}, {1, 1, 1});
        Rigidbody& rb = body(o, 2.0f, false);
        steps(1);
        rb.addForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
        world().destroy(o);
        eng().runFrame();
    }
}

TEST_F(BodyTest, ABehaviourMovingTheObjectMovesTheBody) {
    box("ground", {0, -0.5f, 0}, {100, 1, 100});
    SceneObject& o = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    body(o);
    steps(20);
    EXPECT_NEAR(o.position().y, 0.5f, 0.05f);
    o.setPosition({30, 5, 0});
    steps(1);
    EXPECT_NEAR(o.position().x, 30.0f, 1e-3f);
    EXPECT_LT(o.position().y, 5.0f);  // falling from there
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({30, 20, 0}, {0, -1, 0}, 50.0f, hit));
    EXPECT_EQ(hit.object(), &o);
}

TEST_F(BodyTest, BoundsFollowTheObjectsPoseAndScale) {
    SceneObject& o = box("water", {10, -1, 0}, {4, 2, 4}, true);
    o.setLocalScale({2, 1, 1});
    const Bounds b = o.getComponent<Collider>()->bounds();
    EXPECT_NEAR(b.max.y, 0.0f, 1e-5f);  // the water's top
    EXPECT_NEAR(b.min.x, 6.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 14.0f, 1e-5f);
}

}  // namespace

namespace {

// A crate comes to rest and sleeps on the ground; a body driven into it wakes it and pushes
// it, and a trigger it sleeps in keeps reporting it.
TEST_F(BodyTest, ASleepingCrateIsWokenAndPushedByABodyThatHitsIt) {
    box("ground", {0, -0.5f, 0}, {200, 1, 200});
    SceneObject& zone = box("zone", {0, 0, 0}, {6, 6, 6}, true);
    struct Stays : Component {
        void onTriggerStay(Collider&) override { ++count; }
        int count = 0;
    };
    auto& stays = zone.addComponent<Stays>();
    SceneObject& crate = box("crate", {0, 0.6f, 0}, {1, 1, 1});
    Rigidbody& crateBody = body(crate, 10.0f);
    eng().runFor(4.0);
    ASSERT_TRUE(crateBody.isSleeping());
    const int staysAsleep = stays.count;
    eng().runFor(1.0);
    EXPECT_GT(stays.count, staysAsleep + 40) << "a stay for each step while asleep";

    SceneObject& ram = box("ram", {-10, 0.6f, 0}, {1, 1, 1});
    Rigidbody& ramBody = body(ram, 50.0f);
    ramBody.setVelocity({8, 0, 0});
    eng().runFor(2.0);
    EXPECT_GT(crate.position().x, 1.0f);
}

}  // namespace

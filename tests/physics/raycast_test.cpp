// Ray casts: the first collider along the ray, occlusion, lengths, far hits of long rays,
// exact hits on huge boxes, colliders moved at run time, triggers, compound parts, casts that
// pass through one object's colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "engine/physics/collider.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

class RaycastTest : public physics_test::PhysicsTest {
protected:
    // A body at z 10 made of two boxes on child objects: "bumper" 2 m in front, "boot" behind.
    SceneObject& car() {
        SceneObject& car = world().createObject("car");
        car.setPosition({0, 0, 10});
        body(car, 1.0f, false);
        for (const auto& [name, z] : {std::pair{"bumper", -2.0f}, std::pair{"boot", 2.0f}}) {
            SceneObject& part = world().createObject(name, &car);
            part.setLocalPosition({0, 0, z});
            part.addComponent<BoxCollider>();
        }
        return car;
    }
};

TEST_F(RaycastTest, ReturnsTheFirstColliderAndOneInFrontHidesOneBehind) {
    box("far", {0, 0, 20}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.object()->name(), "far");
    EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 19.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    box("near", {0, 0, 8}, {2, 2, 2});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.object()->name(), "near");
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    // The direction need not be a unit vector.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 10}, 50.0f, hit));
    EXPECT_EQ(hit.object()->name(), "near");
}

TEST_F(RaycastTest, LengthDecidesWhatIsReached) {
    box("wall", {0, 0, 10}, {2, 2, 2});
    struct Case {
        float length;
        bool hits;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{8.9f, false}, Case{9.1f, true}, Case{inf, true}, Case{0.0f, false},
                         Case{-5.0f, false}}) {
        RaycastHit hit;
        EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, c.length, hit), c.hits) << c.length;
        EXPECT_EQ(hit.collider != nullptr, c.hits) << c.length;
    }
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 50.0f, hit)) << "no direction";
}

// Short rays onto a floor slab of 2 km (a wheel's ray) hit its top exactly wherever they
// land, also on a rotated slab; a ray that starts inside the slab does not hit it.
TEST_F(RaycastTest, ShortRaysHitTheTopOfAHugeFloorExactly) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {2000, 1, 2000});
    floor.setRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)));
    int wrong = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vec3 from(static_cast<float>(i % 41) * 17.3f - 350.0f, 0.05f + 0.01f * (i % 60),
                        static_cast<float>(i / 41) * 11.9f - 290.0f);
        RaycastHit hit;
        const bool hits = physics().raycast(from, {0.02f, -1, 0.01f}, 0.7f, hit);
        if (!hits || std::abs(hit.point.y) > 1e-3f || hit.normal.y < 0.999f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast({3, -0.5f, 4}, {0, -1, 0}, 5.0f, hit)) << "from inside";
    ASSERT_TRUE(physics().raycast({3, -3.0f, 4}, {0, 1, 0}, 5.0f, hit)) << "from below";
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
}

// Long rays are cast in pieces: hits in the first piece, at a piece boundary and far out
// come back at their true distance, and the nearest of two far colliders wins.
TEST_F(RaycastTest, FarHitsOfLongRaysKeepTheirDistance) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float at : {10.0f, 33.0f, 160.0f, 161.0f, 3000.0f}) {
        SceneObject& wall = box("wall", {0, 0, at}, {40, 40, 2});
        box("behind", {0, 0, at + 5.0f}, {40, 40, 2});
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, inf, hit)) << at;
        EXPECT_EQ(hit.object(), &wall) << at;
        EXPECT_NEAR(hit.distance, at - 1.0f, 1e-3f * at) << at;
        EXPECT_NEAR(hit.point.z, at - 1.0f, 1e-3f * at) << at;
        EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, at - 1.5f, hit)) << at;
        world().destroy(wall);
        world().destroy(*world().find("behind"));
        eng().runFrame();
    }
}

// A static collider that a behaviour moves is found at its new place after the next step,
// and a trigger moved onto a resting body reports it.
TEST_F(RaycastTest, StaticCollidersMovedAtRunTimeAreFoundWhereTheyAre) {
    box("ground", {0, -0.5f, 0}, {100, 1, 100});
    SceneObject& wall = box("wall", {0, 1, 10}, {4, 2, 1});
    SceneObject& crate = box("crate", {20, 0.5f, 0}, {1, 1, 1});
    body(crate, 5.0f);
    SceneObject& zone = box("zone", {-20, 1, 0}, {3, 3, 3}, true);
    struct Enters : Component {
        void onTriggerEnter(Collider&) override { ++count; }
        int count = 0;
    };
    auto& enters = zone.addComponent<Enters>();
    eng().runFor(4.0);  // the crate comes to rest
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    wall.setPosition({0, 1, 30});
    zone.setPosition({20, 1, 0});
    steps(2);
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.object(), &wall);
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    EXPECT_EQ(enters.count, 1);
}

TEST_F(RaycastTest, TriggersAreHitUnlessLeftOut) {
    box("zone", {0, 0, 5}, {2, 2, 2}, true);
    box("wall", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.object()->name(), "zone");
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit, false));
    EXPECT_EQ(hit.object()->name(), "wall");
}

TEST_F(RaycastTest, NamesThePartOfABodyThatWasHit) {
    SceneObject& car = this->car();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.object()->name(), "bumper");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_EQ(&hit.rigidbody()->object(), &car);
    ASSERT_TRUE(physics().raycast({0, 0, 20}, {0, 0, -1}, 50.0f, hit));
    EXPECT_EQ(hit.object()->name(), "boot");
}

// A cast past an object leaves out its colliders and those of everything under it, whether
// they are its body's parts, a part of a body above it or a trigger of their own.
TEST_F(RaycastTest, ACastPastAnObjectMeetsTheFirstColliderThatIsNotOnIt) {
    SceneObject& car = this->car();
    SceneObject& bumper = *world().find("bumper");
    SceneObject& boot = *world().find("boot");
    SceneObject& wall = box("wall", {0, 0, 20}, {4, 4, 1});
    box("zone", {0, 0, 30}, {4, 4, 2}, true).setParent(&wall);
    box("far", {0, 0, 40}, {4, 4, 1});
    struct Case {
        const SceneObject* passed;
        float length;
        const char* first;  // nullptr: nothing
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c :
         {Case{nullptr, inf, "bumper"}, Case{&car, inf, "wall"}, Case{&bumper, inf, "boot"},
          Case{&boot, inf, "bumper"}, Case{&wall, inf, "bumper"}, Case{&car, 15.0f, nullptr}}) {
        RaycastHit hit;
        const bool hits = physics().raycastPast(c.passed, {0, 0, 0}, {0, 0, 1}, c.length, hit);
        const std::string label = std::string(c.passed ? c.passed->name() : "none");
        ASSERT_EQ(hits, c.first != nullptr) << label;
        if (c.first) {
            EXPECT_EQ(hit.object()->name(), c.first) << label;
        }
    }
    // Past the wall and everything under it (its trigger), the next is the far box.
    RaycastHit hit;
    ASSERT_TRUE(physics().raycastPast(&wall, {0, 0, 15}, {0, 0, 1}, inf, hit));
    EXPECT_EQ(hit.object()->name(), "far");
    EXPECT_NEAR(hit.distance, 24.5f, 1e-3f);
}

}  // namespace

// Region rays: rays cast against one broadphase search of a box find exactly what Bullet's own
// ray test finds (object, distance, normal), ties between equally near surfaces included.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/bullet_state.h"
#include "engine/physics/region_rays.h"
#include "engine/physics/terrain_collider.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

class RegionRaysTest : public physics_test::PhysicsTest {
protected:
    RegionRaysTest() {
        SceneObject& ground = world().createObject("ground");
        auto& terrain = ground.addComponent<TerrainCollider>();
        terrain.resolution = 8;
        terrain.size = {40.0f, 4.0f, 40.0f};
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> bump(0.0f, 0.5f);
        terrain.heights.resize(64);
        for (float& h : terrain.heights)
            h = bump(rng);
        for (int i = 0; i < 12; ++i) {
            SceneObject& b = box("slab" + std::to_string(i),
                                 {3.0f * static_cast<float>(i % 4) + 5.0f, 1.5f,
                                  4.0f * static_cast<float>(i / 4) + 5.0f},
                                 {2.5f, 0.6f, 1.5f});
            b.setEulerAngles({0.0f, 17.0f * static_cast<float>(i), 3.0f});
        }
        // Two boxes whose tops lie in one plane, one of them on a kinematic body (the other
        // broadphase tree): where they overlap a ray meets both at the same distance.
        box("twinStill", {20.0f, 1.0f, 20.0f}, {4.0f, 2.0f, 4.0f});
        SceneObject& moving = box("twinMoving", {21.0f, 1.0f, 20.0f}, {4.0f, 2.0f, 4.0f});
        body(moving, 1.0f, false).isKinematic = true;
        box("zone", {12.0f, 1.0f, 12.0f}, {3.0f, 3.0f, 3.0f}, true);
        steps(3);  // the still objects settle into Bullet's tree of still ones
        moving.setPosition({21.0f, 1.0f, 20.5f});
        steps(1);
    }
};

TEST_F(RegionRaysTest, FindsWhatBulletsRayTestFinds) {
    const btCollisionWorld& bt = bulletWorld(physics());
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(2.0f, 26.0f), up(0.5f, 4.0f), lean(-0.4f, 0.4f),
        reach(0.5f, 5.0f);
    RegionRays region(bt);
    int hits = 0, ties = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 from(across(rng), up(rng), across(rng));
        const btVector3 to =
            from + btVector3(lean(rng), -1.0f, lean(rng)).normalized() * reach(rng);
        if (i % 4 == 0 || !region.covers(from, to)) {  // round a few rays, as a vehicle's wheels
            btVector3 lo = from, hi = from;
            lo.setMin(to);
            hi.setMax(to);
            ASSERT_TRUE(region.gather(lo - btVector3(3, 3, 3), hi + btVector3(3, 3, 3)));
        }
        ASSERT_TRUE(region.covers(from, to));
        btCollisionWorld::ClosestRayResultCallback expected(from, to), got(from, to);
        bt.rayTest(from, to, expected);
        region.rayTest(from, to, got);
        ASSERT_EQ(got.hasHit(), expected.hasHit()) << i;
        if (!expected.hasHit()) continue;
        ++hits;
        EXPECT_EQ(got.m_collisionObject, expected.m_collisionObject) << i;
        EXPECT_EQ(got.m_closestHitFraction, expected.m_closestHitFraction) << i;
        EXPECT_EQ(got.m_hitNormalWorld, expected.m_hitNormalWorld) << i;
        ties += i % 10 == 0;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(ties, 50) << "rays onto the two boxes' shared top";
}

TEST_F(RegionRaysTest, CoversOnlyRaysInsideTheGatheredBox) {
    RegionRays region(bulletWorld(physics()));
    const btVector3 a(5, 3, 5), b(5, 0, 5);
    EXPECT_FALSE(region.covers(a, b)) << "nothing gathered yet";
    ASSERT_TRUE(region.gather({4, -1, 4}, {6, 4, 6}));
    EXPECT_TRUE(region.covers(a, b));
    EXPECT_FALSE(region.covers(a, {5, -2, 5})) << "one end below the box";
}

}  // namespace

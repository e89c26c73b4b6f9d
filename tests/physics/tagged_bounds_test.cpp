// Tagged bounds: boxes of tagged colliders follow what moved (bodies and colliders of their own,
// across grid cells), unlimited segments reach far boxes, and the ignored object is passed.
#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/tagged_bounds.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

class TaggedBoundsTest : public physics_test::PhysicsTest {
protected:
    TaggedBounds& bounds() { return physics().taggedBounds("Car", "Strip"); }
    // Whether a segment down the z axis through x over `length` may meet a tagged box.
    bool meets(float x, float length = 100.0f, const SceneObject* ignore = nullptr) {
        return bounds().segmentMayMeet({x, 0, -50}, {0, 0, 1}, length, ignore);
    }
};

TEST_F(TaggedBoundsTest, BoxesFollowWhatMovedAcrossTheGrid) {
    SceneObject& car = box("car", {0, 0, 0}, {2, 2, 4});
    car.setTag("Car");
    body(car, 1.0f, false).isKinematic = true;
    SceneObject& strip = box("strip", {40, 0, 0}, {2, 0.2f, 2}, true);
    strip.setTag("Strip");
    box("untagged", {80, 0, 0}, {2, 2, 2});
    steps(1);
    struct Case {
        float x;
        bool meets;
    };
    for (const Case c : {Case{0, true}, Case{40, true}, Case{80, false}, Case{20, false}})
        EXPECT_EQ(meets(c.x), c.meets) << c.x;
    EXPECT_FALSE(meets(0, 100.0f, &car)) << "the ignored object";
    EXPECT_FALSE(meets(0, 45.0f)) << "short of the car";

    // Moved by far more than a grid cell, one step after the other: the old place is empty.
    car.setPosition({-100, 0, 0});
    steps(1);
    strip.setPosition({200, 0, 0});
    steps(1);
    for (const Case c : {Case{0, false}, Case{40, false}, Case{-100, true}, Case{200, true}})
        EXPECT_EQ(meets(c.x), c.meets) << c.x;
    // A small move inside its cells shifts the box as well.
    car.setPosition({-103, 0, 0});
    steps(1);
    EXPECT_FALSE(meets(-100.5f));
    EXPECT_TRUE(meets(-103.5f));
}

TEST_F(TaggedBoundsTest, UnlimitedSegmentsReachFarBoxesAndOnlyThose) {
    box("strip", {0, 0, 3000}, {2, 0.2f, 2}, true).setTag("Strip");
    steps(1);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(meets(0, inf));
    EXPECT_FALSE(meets(0, 1000.0f));
    EXPECT_FALSE(meets(5, inf));
    EXPECT_FALSE(bounds().segmentMayMeet({0, 0, 0}, {0, 0, -1}, inf, nullptr)) << "behind";
}

}  // namespace

// Ground following: an object is set down on the terrain under it after the frame's updates,
// again whenever it or the ground has changed, and left alone while neither has.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/ground_follow.h"
#include "engine/physics/terrain_collider.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

// Stands a walker on a small flat terrain and checks that ground following corrects its height
// after a change and otherwise leaves its pose alone. The constructor runs one frame, so every
// test begins with the walker already set down. Expected heights are ground object y + height
// sample * size.y + offset, at first 0 + 0.1 * 10 + 0.5 = 1.5.
class GroundFollowTest : public physics_test::PhysicsTest {
protected:
    GroundFollowTest() {
        ground = &world().createObject("ground");
        terrain = &ground->addComponent<TerrainCollider>();
        terrain->resolution = 2;
        terrain->size = {100.0f, 10.0f, 100.0f};
        terrain->heights = {0.1f, 0.1f, 0.1f, 0.1f};  // flat at 1 m
        walker = &world().createObject("walker");
        walker->setPosition({50.0f, 7.0f, 50.0f});
        walker->addComponent<GroundFollow>().offset = 0.5f;
        eng().runFrame();
    }
    SceneObject* ground = nullptr;
    TerrainCollider* terrain = nullptr;
    SceneObject* walker = nullptr;
};

TEST_F(GroundFollowTest, SetsDownAgainWhenTheObjectOrTheGroundChangesAndOnlyThen) {
    EXPECT_FLOAT_EQ(walker->position().y, 1.5f);
    // The version is compared because rewriting an equal position would not show in the height.
    const uint64_t settled = walker->poseVersion();
    eng().runFrames(3);
    EXPECT_EQ(walker->poseVersion(), settled) << "standing still writes no pose";

    struct Case {
        const char* change;
        std::function<void()> apply;
        float height;
    };
    // The cases build on each other: raised ground gives 0.3 * 10 + 0.5 = 3.5, and lowering its
    // object by 2 then gives 1.5.
    const Case cases[] = {
        {"the object lifted",
         [&] {
             walker->setPosition({50, 9, 50});
         },
         1.5f},
        {"the ground raised",
         [&] {
             terrain->heights = {0.3f, 0.3f, 0.3f, 0.3f};
             terrain->markChanged();
         },
         3.5f},
        {"the ground's object lowered",
         [&] {
             ground->setPosition({0, -2, 0});
         },
         1.5f},
    };
    for (const Case& c : cases) {
        c.apply();
        eng().runFrame();
        EXPECT_FLOAT_EQ(walker->position().y, c.height) << c.change;
    }
}

}  // namespace

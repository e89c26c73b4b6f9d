// The level scene fits every level: the set-up finds its objects, the vehicles and passengers
// stand on the terrain, the mission objects are where the rules expect them, and the end
// scene returns to the menu.
#include <algorithm>
#include <cmath>

#include "engine/physics/terrain_collider.h"
#include "engine/ui/rect_transform.h"
#include "world_test.h"

namespace world_tests {
namespace {

// Ground height under (x, z), read from the scene's own height field as physics sees it.
float groundAt(const engine::SceneObject& terrain, float x, float z) {
    const auto* t = terrain.getComponent<engine::TerrainCollider>();
    const engine::Vec3 o = terrain.position();
    const int n = t->samples();
    const float fx = (x - o.x) / t->size.x * float(n - 1);
    const float fz = (z - o.z) / t->size.z * float(n - 1);
    const int ix = int(std::floor(fx)), iz = int(std::floor(fz));
    const float tx = fx - float(ix), tz = fz - float(iz);
    auto h = [&](int i, int j) { return t->sampleHeight(i, j); };
    return o.y + (h(ix, iz) * (1 - tx) + h(ix + 1, iz) * tx) * (1 - tz) +
           (h(ix, iz + 1) * (1 - tx) + h(ix + 1, iz + 1) * tx) * tz;
}

int countTagged(const engine::SceneObject& root, const char* tag) {
    int n = root.compareTag(tag) ? 1 : 0;
    for (const engine::SceneObject* c : root.children())
        n += countTagged(*c, tag);
    return n;
}

using WorldScene = WorldTest;

TEST_F(WorldScene, EveryLevelSetsUpItsMissionOnTheGround) {
    for (int level = 1; level <= 35; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        loadLevel(level, level % 4);
        eng().runFrame();
        const engine::SceneObject* terrain = world().find("Terrain");
        ASSERT_NE(terrain, nullptr);
        ASSERT_NE(world().find("Level" + std::to_string(level)), nullptr);
        EXPECT_EQ(world().countWithTag("Player"), 1u);
        EXPECT_EQ(world().countWithTag("cubeget"), 1u);
        EXPECT_EQ(world().countWithTag("cubegive"), 1u);
        EXPECT_EQ(world().countWithTag("girl"), 1u);
        int checkpoints = int(world().countWithTag("Cubes"));
        const bool twoPassengers = level % 5 == 0 && level <= 30;
        const auto* second =
            world().findIncludingInactive("Level" + std::to_string(level) + "Second");
        ASSERT_EQ(second != nullptr, twoPassengers);
        if (second) {
            EXPECT_FALSE(second->activeInHierarchy());
            EXPECT_EQ(countTagged(*second, "cubeget"), 1);
            EXPECT_EQ(countTagged(*second, "cubegive"), 1);
            checkpoints += countTagged(*second, "Cubes");
            ASSERT_NE(world().find("Girl2"), nullptr);
            EXPECT_NE(world().find("Girl2")->tag(), "girl");
        }
        EXPECT_GE(checkpoints, 2);
        EXPECT_LE(checkpoints, 6);

        const engine::Vec3 v = vehicle()->position();
        EXPECT_GE(v.y - groundAt(*terrain, v.x, v.z), 0.0f);
        EXPECT_LE(v.y - groundAt(*terrain, v.x, v.z), 1.6f);
        const engine::Vec3 g = world().findWithTag("girl")->position();
        EXPECT_NEAR(g.y, groundAt(*terrain, g.x, g.z), 0.6f);
        // The pick-up zone is beside her, close enough for her to reach a stopped vehicle.
        const engine::Vec3 p = world().findWithTag("cubeget")->position();
        EXPECT_LT(std::hypot(p.x - g.x, p.z - g.z), 10.0f);
    }
}

// The HUD's corner shows the map of the ground the vehicle is on: the town's for the levels and
// the forest, the city's and the desert's for theirs, with the vehicle's dot inside it.
TEST_F(WorldScene, EveryPlaceShowsItsOwnMapWithTheVehicleOnIt) {
    struct Case {
        int env;
        const char* map;
    };
    const char* maps[] = {"Minimap", "CityMap", "DesertMap"};
    for (const Case c :
         {Case{0, "Minimap"}, Case{1, "CityMap"}, Case{2, "DesertMap"}, Case{3, "Minimap"}}) {
        SCOPED_TRACE(testing::Message() << "env " << c.env);
        eng().settings().setInt(game::keys::kEnv, c.env);
        loadLevel(1);
        eng().runFrames(2);
        for (const char* map : maps) {
            const engine::SceneObject* shown = world().findIncludingInactive(map);
            ASSERT_NE(shown, nullptr) << map;
            EXPECT_EQ(shown->activeInHierarchy(), std::string(map) == c.map) << map;
        }
        const engine::SceneObject* dot = world().find(c.map)->children().front()->children().back();
        ASSERT_EQ(dot->name(), "Vehicle");
        const engine::Vec2 at = dot->getComponent<engine::RectTransform>()->anchorMin;
        EXPECT_GT(std::min(at.x, at.y), 0.05f);
        EXPECT_LT(std::max(at.x, at.y), 0.95f);
    }
}

TEST_F(WorldScene, VehiclesComeToRestOnTheTerrain) {
    for (int level : {1, 8, 24, 33}) {
        for (int car = 0; car < 4; ++car) {
            SCOPED_TRACE("level " + std::to_string(level) + " vehicle " + std::to_string(car));
            loadLevel(level, car);
            const engine::Vec3 start = vehicle()->position();
            eng().runFor(3.0);
            const engine::Vec3 rest = vehicle()->position();
            EXPECT_LT(std::hypot(rest.x - start.x, rest.z - start.z), 1.0f);
            EXPECT_NEAR(rest.y, start.y, 1.5f);
            EXPECT_GT(vehicle()->up().y, 0.8f);  // upright, not rolled over
        }
    }
}

TEST_F(WorldScene, EndSceneCongratulatesAndReturnsToTheMenu) {
    ASSERT_TRUE(eng().scenes().loadNow("Loading"));
    eng().runFrame();
    ASSERT_NE(world().find("Title"), nullptr);
    eng().runFor(5.0);
    EXPECT_EQ(eng().scenes().activeName(), "Loading");
    eng().runFor(4.0);
    EXPECT_EQ(eng().scenes().activeBuildIndex(), 1);
}

}  // namespace
}  // namespace world_tests

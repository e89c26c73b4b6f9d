// Navigation: a mesh built from static colliders, paths around an obstacle, the mesh kept for
// unchanged geometry and read back from disk in a later run, and an agent that visits
// destinations in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

class NavTest : public physics_test::PhysicsTest {
protected:
    NavTest() { buildLevel(); }
    void buildLevel() {
        box("ground", {0, -0.5f, 0}, {30, 1, 30});
        box("wall", {0, 1, 0}, {2, 2, 16});  // splits the middle of the square
    }
    // The game started again on the same data folder, with the same level.
    void restartGame() {
        restartEngine();
        installPhysics(eng());
        buildLevel();
    }
    std::vector<Vec3> pathAcross() {
        std::vector<Vec3> corners;
        EXPECT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
        return corners;
    }
    NavigationSystem& nav() { return *navigationOf(eng()); }
};

TEST_F(NavTest, PathsGoAroundTheObstacle) {
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
    ASSERT_GE(corners.size(), 3u);  // straight through would cross the wall
    EXPECT_NEAR(corners.front().x, -6.0f, 0.3f);
    EXPECT_NEAR(corners.back().x, 6.0f, 0.3f);
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        length += glm::length(corners[i] - corners[i - 1]);
    EXPECT_GT(length, 17.0f);  // around an end of the 16 m wall
    EXPECT_FALSE(nav().findPath({-6, 0, 0}, {200, 0, 0}, corners)) << "goal far off the mesh";
}

// A level reloaded unchanged keeps its mesh; moved geometry or new settings build afresh.
TEST_F(NavTest, UnchangedGeometryKeepsTheMeshAndAChangeRebuildsIt) {
    const std::string built = "polygons from", kept = "kept, static geometry unchanged";
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_EQ(logs().count(built), 1);
    const size_t aroundTheWall = corners.size();

    // The same ground and wall made again, as a reload of the scene does.
    world().destroy(*world().find("ground"));
    world().destroy(*world().find("wall"));
    eng().runFrame();
    box("ground", {0, -0.5f, 0}, {30, 1, 30});
    SceneObject& wall = box("wall", {0, 1, 0}, {2, 2, 16});
    nav().markDirty();
    ASSERT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_EQ(logs().count(built), 1);
    EXPECT_EQ(logs().count(kept), 1);
    EXPECT_EQ(corners.size(), aroundTheWall);

    wall.setPosition({12, 1, 0});  // out of the way: the path goes straight
    nav().markDirty();
    ASSERT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_EQ(logs().count(built), 2);
    EXPECT_EQ(corners.size(), 2u);

    nav().settings().agentRadius = 1.0f;
    nav().markDirty();
    ASSERT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_EQ(logs().count(built), 3);
}

// A later run reads the mesh of an unchanged level from the data folder and finds the same
// paths; a cache file that is damaged in any way is ignored with a log line, the mesh is
// built afresh and a sound file replaces the bad one.
TEST_F(NavTest, ALaterRunReadsTheMeshFromDiskAndIgnoresADamagedFile) {
    const std::string built = "polygons from", read = "tiles read from", ignored = "ignored:";
    const std::vector<Vec3> firstRun = pathAcross();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dataDir() + "/navmesh"))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const std::filesystem::path file = files[0];
    std::vector<char> sound;
    {
        std::ifstream in(file, std::ios::binary);
        sound.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    restartGame();
    EXPECT_EQ(pathAcross(), firstRun);
    EXPECT_EQ(logs().count(read), 1);
    EXPECT_EQ(logs().count(built), 0);

    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
    };
    const Damage damages[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"a mesh byte flipped", [](std::vector<char>& b) { b[b.size() - 7] ^= 0x5a; }},
        {"another format", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"another key", [](std::vector<char>& b) { b[16] ^= 1; }},
        {"size too large", [](std::vector<char>& b) { b[31] = 0x7f; }},
    };
    for (const Damage& d : damages) {
        std::vector<char> bad = sound;
        d.apply(bad);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bad.data(), bad.size());
        restartGame();
        EXPECT_EQ(pathAcross(), firstRun) << d.what;
        EXPECT_EQ(logs().count(ignored), 1) << d.what;
        EXPECT_EQ(logs().count(built), 1) << d.what;
        restartGame();  // the rebuilt mesh was stored again, soundly
        EXPECT_EQ(pathAcross(), firstRun) << d.what;
        EXPECT_EQ(logs().count(read), 1) << d.what;
    }
}

TEST_F(NavTest, AgentReachesFourDestinationsInTurn) {
    SceneObject& car = world().createObject("ai car");
    car.setPosition({-10, 0, -10});
    auto& agent = car.addComponent<NavMeshAgent>();
    agent.speed = 6.0f;
    EXPECT_EQ(agent.remainingDistance(), 0.0f) << "before any path";
    eng().runFrame();

    const Vec3 stops[] = {{10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {-10, 0, -10}};
    for (const Vec3& stop : stops) {
        ASSERT_TRUE(agent.setDestination(stop));
        EXPECT_GT(agent.remainingDistance(), 15.0f);
        const bool arrived = eng().runUntil(
            [&] {
                agent.setDestination(stop);  // asked again every frame, as game code does
                return agent.remainingDistance() < 0.1f;
            },
            20.0);
        ASSERT_TRUE(arrived) << stop.x << ", " << stop.z;
        EXPECT_NEAR(car.position().x, stop.x, 0.15f);
        EXPECT_NEAR(car.position().z, stop.z, 0.15f);
        EXPECT_NEAR(car.position().y, 0.0f, 0.3f);
    }
}

TEST_F(NavTest, AgentMovesInGameTimeAndFacesItsWay) {
    SceneObject& walker = world().createObject("walker");
    walker.setPosition({-10, 0, -10});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.speed = 2.0f;
    agent.angularSpeed = 3600.0f;
    ASSERT_TRUE(agent.setDestination({-10, 0, 10}));
    eng().runFor(1.0);
    EXPECT_NEAR(walker.position().z, -8.0f, 0.1f);
    EXPECT_NEAR(walker.forward().z, 1.0f, 1e-3f);
    eng().time().timeScale = 0.0;
    eng().runFor(1.0);
    EXPECT_NEAR(walker.position().z, -8.0f, 0.1f) << "frozen game time holds it";
}

}  // namespace

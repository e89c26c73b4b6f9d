// Navigation: a mesh built from static colliders, paths around an obstacle, the mesh kept for
// unchanged geometry, rebuilt only where it changed and read back from disk in a later run,
// mesh files crafted to break Detour refused, agent sizes with their own meshes, and agents
// that visit destinations in turn and replan only off their corridor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <DetourNavMesh.h>

#include <cstring>

#include "engine/nav/fnv1a.h"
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

std::vector<char> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Layout of a mesh file, as far as crafting one needs: file header, tile-set header, then a
// record and Detour's bytes per tile.
constexpr size_t kFileHeader = 40, kSetHeader = 32, kRecord = 24;
constexpr size_t kChecksumAt = 32, kTileCountAt = kFileHeader + 4, kMaxPolysAt = kFileHeader + 28;
constexpr size_t kRecordAt = kFileHeader + kSetHeader, kTileAt = kRecordAt + kRecord;

template <typename T>
T get(const std::vector<char>& b, size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof(T));
    return v;
}
template <typename T>
void put(std::vector<char>& b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof(T));
}
// An attacker can recompute the checksum, so the crafted files carry a correct one.
void resign(std::vector<char>& b) {
    Fnv1a h;
    h.bytes(b.data() + kFileHeader, b.size() - kFileHeader);
    put<uint64_t>(b, kChecksumAt, h.result());
}
size_t tileField(size_t offset) {
    return kTileAt + offset;
}
size_t firstPoly(const std::vector<char>& b) {
    const auto vertCount = get<int32_t>(b, tileField(offsetof(dtMeshHeader, vertCount)));
    return kTileAt + ((sizeof(dtMeshHeader) + 3) & ~size_t(3)) + size_t(vertCount) * 12;
}

size_t firstDetailMesh(const std::vector<char>& b) {
    auto count = [&](size_t field) { return size_t(get<int32_t>(b, tileField(field))); };
    const size_t links = firstPoly(b) + count(offsetof(dtMeshHeader, polyCount)) * sizeof(dtPoly);
    return links + count(offsetof(dtMeshHeader, maxLinkCount)) * sizeof(dtLink);
}

size_t firstDetailTris(const std::vector<char>& b) {
    auto count = [&](size_t field) { return size_t(get<int32_t>(b, tileField(field))); };
    return firstDetailMesh(b) +
           count(offsetof(dtMeshHeader, detailMeshCount)) * sizeof(dtPolyDetail) +
           count(offsetof(dtMeshHeader, detailVertCount)) * 12;
}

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
        {"a huge polygon count behind a good checksum",
         [](std::vector<char>& b) {
             put<int32_t>(b, tileField(offsetof(dtMeshHeader, polyCount)), 0x7fffffff);
             resign(b);
         }},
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

// Files built to make Detour write or read out of bounds, each with a correct checksum: every
// one is refused by the checks, before Detour is handed a byte.
TEST_F(NavTest, CraftedMeshFilesAreRefusedBeforeDetourSeesThem) {
    pathAcross();
    const uint64_t key = nav().geometryKey();
    const std::vector<char> sound =
        readFile(NavMeshCache(dataDir() + "/navmesh", eng().log()).pathFor(key));
    ASSERT_GT(sound.size(), kTileAt + sizeof(dtMeshHeader));
    auto header = [](size_t field) { return tileField(field); };
    struct Craft {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
        const char* refusal;
    };
    const Craft crafts[] = {
        {"huge polygon count",
         [&](auto& b) { put<int32_t>(b, header(offsetof(dtMeshHeader, polyCount)), 1 << 30); },
         "out of bounds"},
        {"vertex count past the bytes",
         [&](auto& b) {
             put<int32_t>(b, header(offsetof(dtMeshHeader, vertCount)),
                          get<int32_t>(b, header(offsetof(dtMeshHeader, vertCount))) + 1000);
         },
         "bytes, the tile has"},
        {"no links",
         [&](auto& b) { put<int32_t>(b, header(offsetof(dtMeshHeader, maxLinkCount)), 0); },
         "links"},
        {"negative detail count",
         [&](auto& b) { put<int32_t>(b, header(offsetof(dtMeshHeader, detailTriCount)), -5); },
         "out of bounds"},
        {"polygon vertex outside the tile",
         [&](auto& b) { put<uint16_t>(b, firstPoly(b) + offsetof(dtPoly, verts), 0xfff0); },
         "points outside"},
        {"neighbour outside the tile",
         [&](auto& b) { put<uint16_t>(b, firstPoly(b) + offsetof(dtPoly, neis), 0x7ff0); },
         "points outside"},
        {"detail mesh without triangles",  // found by the fuzzer: a query read through null
         [&](auto& b) {
             put<uint8_t>(b, firstDetailMesh(b) + offsetof(dtPolyDetail, triCount), 0);
         },
         "detail mesh 0"},
        {"infinite bounds",
         [&](auto& b) { put<float>(b, header(offsetof(dtMeshHeader, bmax)), INFINITY); },
         "not finite"},
        {"huge tile count", [](auto& b) { put<int32_t>(b, kTileCountAt, 1 << 30); },
         "header out of bounds"},
        {"reference bits overflow", [](auto& b) { put<int32_t>(b, kMaxPolysAt, 1 << 21); },
         "header out of bounds"},
        {"tile longer than the file", [](auto& b) { put<uint32_t>(b, kRecordAt + 16, 0x7ffffff0); },
         "out of bounds"},
        {"tile placed elsewhere", [](auto& b) { put<int32_t>(b, kRecordAt + 8, 3); },
         "placed elsewhere"},
        {"grid moved under its tiles",  // found by the fuzzer: queries then read through null
         [](auto& b) { put<float>(b, kFileHeader + 8, 0.0f); }, "outside its place"},
        {"detail triangles without a boundary edge",
         [&](auto& b) {
             const size_t mesh = firstDetailMesh(b);
             const auto base = get<uint32_t>(b, mesh + offsetof(dtPolyDetail, triBase));
             const auto count = get<uint8_t>(b, mesh + offsetof(dtPolyDetail, triCount));
             for (size_t t = base; t < base + count; ++t)  // the first polygon's, flags only
                 put<uint8_t>(b, firstDetailTris(b) + t * 4 + 3, 0);
         },
         "no boundary edge"},
        {"coordinates that overflow squared distances",
         [&](auto& b) { put<float>(b, firstPoly(b) - 12, 3e30f); }, "not finite"},
        {"cut inside a tile record",
         [](auto& b) {
             b.resize(kRecordAt + 10);
             put<uint64_t>(b, 24, b.size() - kFileHeader);  // the size field agrees
         },
         "ends inside"},
    };
    for (const Craft& c : crafts) {
        std::vector<char> bad = sound;
        c.apply(bad);
        resign(bad);
        NavMesh mesh;
        std::string why;
        EXPECT_FALSE(NavMeshCache::decode(reinterpret_cast<const unsigned char*>(bad.data()),
                                          bad.size(), key, mesh, why))
            << c.what;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
        EXPECT_FALSE(mesh.ready()) << c.what;
    }
    NavMesh mesh;
    std::string why;
    EXPECT_TRUE(NavMeshCache::decode(reinterpret_cast<const unsigned char*>(sound.data()),
                                     sound.size(), key, mesh, why))
        << why;
}

// A change to the static geometry rebuilds the tiles it reaches into and keeps the others.
TEST_F(NavTest, AChangeRebuildsOnlyTheTilesItTouches) {
    nav().settings().tileCells = 16;
    nav().markDirty();
    pathAcross();
    const int tiles = nav().mesh().tileCount();
    ASSERT_GE(tiles, 9);
    EXPECT_GE(nav().mesh().tilesBuilt(), tiles) << "all built the first time (some empty)";

    box("crate", {12, 0.5f, 12}, {1, 1, 1});  // in one corner of the square
    nav().markDirty();
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_GE(nav().mesh().tilesBuilt(), 1);
    EXPECT_LE(nav().mesh().tilesBuilt(), 4) << "of " << tiles;
    EXPECT_EQ(nav().mesh().tileCount(), tiles);
    EXPECT_FALSE(nav().findPath({12, 0, 12}, {12, 0, 12}, corners) &&
                 glm::distance(corners.front(), Vec3(12, 0, 12)) < 0.5f)
        << "the crate's top is too small to stand on, its place is off the mesh";
}

// Two sizes on one scene: a 1 m gap in the wall lets the small agent through, not the default.
TEST_F(NavTest, EachAgentSizeHasItsOwnMesh) {
    world().destroy(*world().find("wall"));
    eng().runFrame();
    box("wall north", {0, 1, 6.5f}, {2, 2, 12});
    box("wall south", {0, 1, -6.5f}, {2, 2, 12});  // a 1 m gap at z = 0
    NavMeshSettings small = nav().settings();
    small.agentRadius = 0.2f;
    small.cellSize = 0.1f;
    const int smallAgent = nav().defineAgent("Small", small);
    nav().markDirty();
    auto length = [&](int agent) {
        std::vector<Vec3> corners;
        EXPECT_TRUE(nav().findPath({-6, 0, 0}, {6, 0, 0}, corners, agent));
        float total = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i)
            total += glm::length(corners[i] - corners[i - 1]);
        return total;
    };
    EXPECT_NEAR(length(smallAgent), 12.0f, 0.5f) << "through the gap";
    EXPECT_GT(length(0), 25.0f) << "around the walls";
    EXPECT_EQ(nav().agentIndex("Small"), smallAgent);
    EXPECT_EQ(nav().agentIndex("Giant"), -1);

    // A table that cannot be used leaves the sizes as they were.
    const std::string bad = dataDir() + "/agents.json";
    for (const char* text :
         {"not json", R"({"agents": []})", R"({"agents": [{"name": "A", "radius": -1}]})",
          R"({"agents": [{"radius": 1}]})"}) {
        std::ofstream(bad) << text;
        EXPECT_FALSE(nav().readAgents(bad)) << text;
        EXPECT_EQ(nav().agentCount(), 2) << text;
    }
}

TEST_F(NavTest, AgentPushedWithinItsCorridorKeepsItsPathAndOffItPlansAgain) {
    SceneObject& walker = world().createObject("walker");
    walker.setPosition({-10, 0, -10});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.corridorWidth = 1.0f;
    ASSERT_TRUE(agent.setDestination({10, 0, -10}));
    eng().runFor(0.5);
    const std::vector<Vec3> planned = agent.corners();
    ASSERT_EQ(planned.size(), 2u);
    walker.setPosition(walker.position() + Vec3(0, 0, 0.6f));  // a nudge
    agent.setDestination({10, 0, -10});
    eng().runFrame();
    EXPECT_EQ(agent.corners(), planned) << "nudged within the corridor: same path";
    walker.setPosition({-10, 0, 8});  // carried far off
    eng().runFrame();
    ASSERT_FALSE(agent.corners().empty());
    EXPECT_NEAR(agent.corners().front().z, 8.0f, 0.3f) << "planned again from where it is";
    agent.setDestination({10, 0, 10});
    EXPECT_NEAR(agent.corners().back().z, 10.0f, 0.3f) << "a new destination plans at once";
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

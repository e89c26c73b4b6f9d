// The renderer's CPU side: primitive and terrain meshes, model files, particle fields.
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/asset_locator.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_catalog.h"
#include "engine/render/particle_field.h"
#include "engine/render/terrain_mesh.h"

namespace engine {
namespace {

// Every triangle must face out: the renderer culls by winding, so an inward triangle is a hole.
void expectOutwardTriangles(const MeshData& m, const std::string& name) {
    // A fatal assertion here leaves only this helper; the calling test carries on with its own
    // checks, so one bad mesh does not hide the others.
    ASSERT_FALSE(m.indices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // at() throws on an index past the vertices, so a broken index buffer fails the test
        // instead of reading foreign memory.
        const MeshVertex& a = m.vertices.at(m.indices[i]);
        const MeshVertex& b = m.vertices.at(m.indices[i + 1]);
        const MeshVertex& c = m.vertices.at(m.indices[i + 2]);
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The winding gives the face direction and the vertex normals say where out is, so a
        // negative dot product means the two disagree. The small tolerance lets zero-area
        // triangles through, whose cross product is zero.
        if (glm::dot(face, a.normal + b.normal + c.normal) < -1e-6f) ++inward;
    }
    EXPECT_EQ(inward, 0) << name;
}

// Each primitive is built by name, then checked for winding, for its extent on each axis and for
// being centred on the origin. The plane is flat, so its expected height is 0.
TEST(PrimitiveMeshes, HaveTheDocumentedSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        Vec3 size;  // extent of the bounds
    };
    const Case cases[] = {{"box", {1, 1, 1}},     {"sphere", {1, 1, 1}},  {"cylinder", {1, 2, 1}},
                          {"capsule", {1, 2, 1}}, {"plane", {10, 0, 10}}, {"cone", {1, 1, 1}}};
    for (const Case& c : cases) {
        MeshData m;
        ASSERT_TRUE(makePrimitive(c.name, m)) << c.name;
        expectOutwardTriangles(m, c.name);
        const Vec3 extent = m.boundsMax - m.boundsMin;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(extent[axis], c.size[axis], 0.02f) << c.name << " axis " << axis;
        EXPECT_NEAR(glm::length((m.boundsMin + m.boundsMax) * 0.5f), 0.0f, 0.01f) << c.name;
    }
    MeshData none;
    EXPECT_FALSE(makePrimitive("teapot", none));
}

// Three samples a side make 2 × 2 cells of 10 by 5 units, and each cell is two triangles. Sample 4
// is the middle one (row 1, column 1), so its height of 1 times the vertical size 5 puts the peak
// at (10, 5, 5).
TEST(TerrainMeshes, FollowTheHeightField) {
    TerrainMesh t;
    t.resolution = 3;
    t.size = {20.0f, 5.0f, 10.0f};
    t.heights = {0, 0, 0, 0, 1, 0, 0, 0};  // one short: the last sample reads 0
    const MeshData m = makeTerrain(t);
    ASSERT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(m.indices.size(), 4u * 6u);
    expectOutwardTriangles(m, "terrain");
    const MeshVertex& peak = m.vertices[4];
    EXPECT_FLOAT_EQ(peak.position.x, 10.0f);
    EXPECT_FLOAT_EQ(peak.position.y, 5.0f);
    EXPECT_FLOAT_EQ(peak.position.z, 5.0f);
    EXPECT_NEAR(glm::length(peak.normal - kUp), 0.0f, 1e-5f);  // the top of a symmetric hill
    // The slope left of the peak leans towards −x.
    EXPECT_LT(m.vertices[3].normal.x, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[8].position.y, 0.0f);
}

// Checks the error measure first, then the geometry of one coarse tile. With a step of 2 only even
// samples survive, so the bump at x = 1, z = 2 falls between two kept samples of height 0 and the
// tile is off by the full 0.6.
TEST(TerrainMeshes, CoarserTilesKeepEveryStepthSampleAndHangSkirtsOnInnerEdges) {
    TerrainMesh t;
    t.resolution = 9;  // 8 cells of 1 m: two tiles of 4 a side
    t.size = {8.0f, 1.0f, 8.0f};
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x)
            t.heights.push_back(x == 1 && z == 2 ? 0.6f : 0.0f);  // one bump the coarse tile skips
    // A step of 1 drops no sample, so the error has to be exactly zero.
    EXPECT_FLOAT_EQ(terrainTileError(t, 0, 0, 4, 1), 0.0f);
    EXPECT_FLOAT_EQ(terrainTileError(t, 0, 0, 4, 2), 0.6f);
    EXPECT_FLOAT_EQ(terrainTileError(t, 4, 0, 4, 2), 0.0f);  // the bump is in the other tile

    // The tile at the field's corner shares its +x and +z edges with other tiles.
    const MeshData m = makeTerrainTile(t, 0, 0, 4, 2, 0.5f);
    int top = 0, skirt = 0;
    for (const MeshVertex& v : m.vertices) {
        EXPECT_FLOAT_EQ(std::fmod(v.position.x, 2.0f), 0.0f);
        EXPECT_FLOAT_EQ(std::fmod(v.position.z, 2.0f), 0.0f);
        // Exact comparison works because the kept samples are all 0: a vertex is either on the
        // surface at 0 or at the skirt's foot, 0.5 below. The bump would show up in neither count.
        if (v.position.y == 0.0f) ++top;
        if (v.position.y == -0.5f) {
            ++skirt;
            EXPECT_TRUE(v.position.x == 4.0f || v.position.z == 4.0f);
        }
    }
    // Four cells at a step of 2 leave 3 × 3 surface vertices.
    EXPECT_EQ(top, 9);
    // Two inner edges of three vertices each; the corner at (4, 4) belongs to both edges and is
    // counted twice.
    EXPECT_EQ(skirt, 6);
    // Every skirt triangle faces away from the tile, where a crack would be seen from.
    for (size_t i = 2 * 2 * 6; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position;
        const Vec3 b = m.vertices[m.indices[i + 1]].position;
        const Vec3 c = m.vertices[m.indices[i + 2]].position;
        // (2, 0, 2) is the middle of the tile, so the vector from there to the triangle's centroid
        // points outwards and the face normal must agree with it. The loop starts at index 24,
        // after the four surface cells, and so relies on the skirts being written last.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - Vec3(2.0f, 0.0f, 2.0f)),
                  0.0f);
    }
    EXPECT_EQ(m.indices.size(), (2u * 2u + 2u * 2u) * 6u);  // four cells, two edges of two quads
}

class ModelFiles : public ::testing::Test {
protected:
    // A missing model is reported with EXPECT, since gtest's fatal assertions need a function
    // returning void. The empty static stands in for it, so that a reference can still be
    // returned.
    const ModelDef& model(const char* name) {
        const ModelDef* m = catalog_.find(name);
        EXPECT_NE(m, nullptr) << name;
        static const ModelDef none;
        return m ? *m : none;
    }
    // gtest builds a new fixture for each test, so each one starts with its own catalogue over the
    // models folder.
    ModelCatalog catalog_{findAssetDir() + "/models"};
};

TEST_F(ModelFiles, HoldEveryGameModelAndTheChoosersDiffer) {
    const char* names[] = {"car_jeep", "car_suv", "car_prado", "car_rangerover", "bus_0",
                           "bus_1",    "bus_2",   "bus_3",     "bus_4",          "figure",
                           "arrow",    "marker",  "tree",      "house"};
    for (const char* n : names)
        EXPECT_FALSE(model(n).parts.empty()) << n;
    // Several names begin with "car", but a lookup has to match the whole name.
    EXPECT_EQ(catalog_.find("car"), nullptr);
    // Each chooser page must look different: no two vehicles share paint and size.
    std::set<std::tuple<float, float, float, float>> looks;
    for (const char* n : {"car_jeep", "car_suv", "car_prado", "car_rangerover", "bus_0", "bus_1",
                          "bus_2", "bus_3", "bus_4"}) {
        // The first part in the file counts as the body, so the order of parts in a vehicle's
        // model matters to this test.
        const ModelPart& body = model(n).parts.front();
        // Size is reduced to length times height. The set drops exact duplicates, so two vehicles
        // of the same paint still count as two if this product differs at all.
        looks.insert({body.color.r, body.color.g, body.color.b, body.scale.z * body.scale.y});
    }
    EXPECT_EQ(looks.size(), 9u);
}

TEST_F(ModelFiles, VehiclesStandOnTheGroundFacingForward) {
    for (const char* n : {"car_suv", "bus_2"}) {
        float lowest = 1e9f, frontmost = -1e9f, rearmost = 1e9f;
        bool headlightInFront = false;
        for (const ModelPart& p : model(n).parts) {
            MeshData m;
            makePrimitive(p.primitive, m);
            for (const MeshVertex& v : m.vertices) {
                // The part's matrix takes primitive vertices into the model's space, so the
                // extremes are those of the assembled vehicle and include rotated or scaled parts.
                const Vec3 w = Vec3(partMatrix(p) * Vec4(v.position, 1.0f));
                lowest = std::min(lowest, w.y);
                frontmost = std::max(frontmost, w.z);
                rearmost = std::min(rearmost, w.z);
            }
            // A headlight is recognised by colour alone: strong red and green, placed in the +z
            // half. Repainting the lamps in the model files can therefore fail this test.
            if (p.color.r > 0.95f && p.color.g > 0.9f && p.position.z > 0.0f)
                headlightInFront = true;
        }
        EXPECT_NEAR(lowest, 0.0f, 0.02f) << n;
        // Centred means the front lies as far along +z as the rear along −z, for example 2.1 and
        // −2.1.
        EXPECT_NEAR(frontmost, -rearmost, 0.1f) << n;  // centred along its length
        EXPECT_TRUE(headlightInFront) << n;
    }
}

TEST_F(ModelFiles, FarVehiclesKeepTheirOutlineWithFewerTriangles) {
    // The library holds a pointer to the fixture's catalogue, which outlives this local object.
    MeshLibrary library(&catalog_);
    for (const char* n : {"car_jeep", "car_prado", "bus_3"}) {
        const MeshRecipe* recipe = library.recipe(n);
        ASSERT_NE(recipe, nullptr) << n;
        const LibraryMesh& whole = library.mesh(recipe->whole.mesh);
        // This is the second coarsest level, not the full mesh: the last step alone must at least
        // halve the index count.
        const MeshData& near = whole.lods[kMeshLodCount - 2];
        const MeshData& far = whole.lods[kMeshLodCount - 1];
        EXPECT_LE(far.indices.size() * 2, near.indices.size()) << n;
        // The same box on the ground: wheels became axles, nothing floats or shrinks.
        EXPECT_LT(glm::length(far.boundsMin - near.boundsMin), 0.25f) << n;
        EXPECT_LT(glm::length(far.boundsMax - near.boundsMax), 0.25f) << n;
    }
}

TEST(ModelFileFormat, RefusesWhatDoesNotFitAndNamesThatLeaveTheFolder) {
    // Each case changes one thing in an otherwise loadable file. The error fragment is the name of
    // the field at fault, so a refusal for the wrong reason fails too.
    struct Case {
        const char* what;
        const char* json;
        const char* error;  // fragment; null when it loads
    };
    const Case cases[] = {
        {"one part, defaults filled", R"({"format": 1, "parts": [{"primitive": "box"}]})", nullptr},
        {"another format", R"({"format": 2, "parts": [{"primitive": "box"}]})", "format"},
        {"no parts", R"({"format": 1, "parts": []})", "parts"},
        {"unknown primitive", R"({"format": 1, "parts": [{"primitive": "teapot"}]})", "primitive"},
        {"short vector", R"({"format": 1, "parts": [{"primitive": "box", "scale": [1, 2]}]})",
         "scale"},
        {"text for a number",
         R"({"format": 1, "parts": [{"primitive": "box", "color": [1, "red", 0, 1]}]})", "color"},
        {"slot below -1", R"({"format": 1, "parts": [{"primitive": "box", "slot": -2}]})", "slot"},
        {"levels of detail backwards",
         R"({"format": 1, "parts": [{"primitive": "box", "lods": [3, 1]}]})", "lods"},
        {"levels of detail not a pair",
         R"({"format": 1, "parts": [{"primitive": "box", "lods": [1]}]})", "lods"},
    };
    for (const Case& c : cases) {
        ModelDef def;
        std::string error;
        const bool ok = parseModel(nlohmann::json::parse(c.json), def, error);
        // Loading must succeed exactly when no error is expected; the next check looks at the
        // message only for refusals.
        EXPECT_EQ(ok, c.error == nullptr) << c.what << ": " << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
        if (ok) {
            // These are the defaults for a part that gives neither scale nor slot. They are
            // checked for every case that loads, so a new passing case with its own scale or slot
            // needs its own expectation.
            EXPECT_EQ(def.parts.at(0).scale, Vec3(1.0f));
            EXPECT_EQ(def.parts.at(0).slot, 0);
        }
    }
    // Path separators, dots, spaces and the empty name are refused, so a model name cannot climb
    // out of the models folder.
    for (const char* name : {"../scenes/game", "a/b", "", "car.json", "x y"})
        EXPECT_FALSE(isModelName(name)) << name;
    EXPECT_TRUE(isModelName("car_suv"));
}

TEST(ModelFileFormat, TheCheckedInModelsAreWhatTheGeneratorWrites) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("curbside-models-" + std::to_string(::getpid()));
    // The script path is relative, so the test has to run from the directory that holds tools/.
    const std::string command =
        "python3 tools/modelgen/modelgen.py --out '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::filesystem::path checkedIn = std::filesystem::path(findAssetDir()) / "models";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++files;
        // A generated file with no checked-in counterpart reads as an empty string there, and so
        // shows up as a difference.
        EXPECT_EQ(read(entry.path()), read(checkedIn / entry.path().filename()))
            << entry.path().filename() << ": run python3 tools/modelgen/modelgen.py";
    }
    // The loop visits only generated files; comparing the counts also catches a checked-in file
    // that the generator no longer writes.
    EXPECT_EQ(files, static_cast<int>(std::distance(std::filesystem::directory_iterator(checkedIn),
                                                    std::filesystem::directory_iterator())));
    std::filesystem::remove_all(out);
}

struct ParticleCase {
    const char* what;
    bool looping;
    double age;
    // Both bounds are inclusive; the slack of one allows for a particle just being born or dying
    // at the sampled age.
    size_t minCount, maxCount;
};

TEST(ParticleField, EmitsForTheDurationThenFades) {
    // At 10 particles a second living 1 s, about 10 are alive in the steady state. At age 1.5
    // emission stopped at 1.0 and those born before 0.5 are gone, which leaves about 5. The last
    // one, born at about 1.0, is gone by 2.1.
    const ParticleCase cases[] = {
        {"before the first particle has moved", false, 0.0, 1, 1},
        {"steady state: rate × lifetime", false, 0.9, 9, 11},
        {"after the run, the last ones fade", false, 1.5, 4, 6},
        {"all gone after duration + lifetime", false, 2.1, 0, 0},
        {"a loop keeps emitting", true, 5.0, 9, 11},
    };
    for (const ParticleCase& c : cases) {
        ParticleSystem e;
        e.duration = 1.0f;
        e.lifetime = 1.0f;
        e.rate = 10.0f;
        e.looping = c.looping;
        e.startSize = 0.5f;
        std::vector<Particle> out;
        simulateParticles(e, c.age, {1.0f, 2.0f, 3.0f}, out);
        EXPECT_GE(out.size(), c.minCount) << c.what;
        EXPECT_LE(out.size(), c.maxCount) << c.what;
        for (const Particle& p : out) {
            EXPECT_GE(p.position.y, 2.0f) << c.what;  // no gravity: always above the origin
            // Speed bounds distance directly because no particle lives longer than 1 s; a longer
            // lifetime above would need a wider bound.
            EXPECT_LE(glm::length(p.position - Vec3(1, 2, 3)), e.startSpeed * 1.31f + 1e-4f);
            EXPECT_GE(p.color.a, 0.0f);
            EXPECT_LE(p.color.a, 1.0f);
        }
    }
}

TEST(ParticleField, GravityPullsParticlesDown) {
    ParticleSystem e;
    e.duration = 1.0f;
    e.lifetime = 2.0f;
    e.rate = 5.0f;
    e.gravity = 2.0f;
    std::vector<Particle> out;
    // At age 1.9 the first particle is still within its lifetime of 2, so it has had the longest
    // time to fall. Reading it with front() relies on the particles coming out oldest first.
    simulateParticles(e, 1.9, Vec3(0.0f), out);
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.front().position.y, 0.0f);  // the oldest has fallen below the origin
}

}  // namespace
}  // namespace engine

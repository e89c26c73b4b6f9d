// What the 3D view draws, decided headless: culling, batching, order, shadows, detail, tiles,
// impostor cards.
#include "engine/render/draw_list.h"

#include <gmock/gmock.h>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_catalog.h"
#include "engine/render/terrain_mesh.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

class DrawListTest : public testing_support::EngineTest {
protected:
    DrawListTest() {
        // A camera at the origin looking along +z, 60° high, 16:9; the sun straight down.
        const Mat4 projection =
            glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
        view_.viewProjection = projection;
        view_.viewportHeight = 720.0f;
        view_.tanHalfFov = std::tan(glm::radians(30.0f));
        view_.shadows = true;
        view_.shadowViewProjection =
            glm::orthoLH_NO(-50.0f, 50.0f, -50.0f, 50.0f, -200.0f, 200.0f) *
            glm::lookAtLH(Vec3(0.0f), Vec3(0.0f, -1.0f, 0.0f), kForward);
        view_.cardPixels = 0.0f;  // meshes only, but where cards are the point
    }

    MeshRenderer& add(const std::string& mesh, Vec3 at, Material* material = nullptr) {
        SceneObject& o = world().createObject(mesh);
        o.setLocalPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        if (material) r.materials.push_back(material);
        return r;
    }
    // One terrain tile of 24 × 24 one-metre cells centred under the origin, heights by sample.
    void addTile(float (*height)(int x, int z)) {
        SceneObject& ground = world().createObject("ground");
        ground.setLocalPosition({-12.0f, 0.0f, -12.0f});
        auto& field = ground.addComponent<TerrainMesh>();
        field.resolution = MeshLibrary::kTerrainTileCells + 1;
        field.size = {24.0f, 1.0f, 24.0f};
        for (int z = 0; z < field.resolution; ++z)
            for (int x = 0; x < field.resolution; ++x)
                field.heights.push_back(height(x, z));
        ground.addComponent<MeshRenderer>().mesh = "terrain";
    }
    const DrawList& build() {
        builder_.build(world(), view_, list_);
        return list_;
    }
    int instancesIn(const std::vector<DrawBatch>& batches) const {
        int n = 0;
        for (const DrawBatch& b : batches)
            n += static_cast<int>(b.count);
        return n;
    }

    ModelCatalog models_{eng().assets().path("models"), &eng().log()};
    MeshLibrary library_{&models_};
    DrawListBuilder builder_{library_};
    DrawList list_;
    DrawView view_;
};

TEST_F(DrawListTest, CopiesInViewShareOneBatchNearestFirstAndTheRestAreCulled) {
    Material& paint = eng().assets().createMaterial("paint");
    for (int i = 0; i < 20; ++i)
        add("box", {0.0f, 0.0f, 40.0f - static_cast<float>(i)}, &paint);  // far to near
    for (int i = 0; i < 5; ++i)
        add("box", {0.0f, 0.0f, -10.0f - static_cast<float>(i)}, &paint);  // behind
    add("box", {300.0f, 0.0f, 10.0f}, &paint);                             // far off to the side

    const DrawList& l = build();
    ASSERT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(l.opaque[0].count, 20u);
    EXPECT_EQ(l.opaque[0].material, &paint);
    EXPECT_EQ(l.stats.culled, 6);
    EXPECT_EQ(l.stats.drawn, 20);
    for (uint32_t i = 1; i < l.opaque[0].count; ++i)  // front to back
        EXPECT_LT(l.instances[l.opaque[0].first + i - 1].model[3].z,
                  l.instances[l.opaque[0].first + i].model[3].z);
}

TEST_F(DrawListTest, MaterialsTintsAndModelsChooseTheirBatches) {
    Material& red = eng().assets().createMaterial("red");
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    Material& blue = eng().assets().createMaterial("blue");
    add("box", {-2.0f, 0.0f, 10.0f}, &red).tint = {0.5f, 1.0f, 1.0f, 1.0f};
    add("box", {2.0f, 0.0f, 10.0f}, &blue);
    // A car nobody repaints is one mesh; repainting its body splits it by material slot.
    add("car_suv", {-5.0f, 0.0f, 20.0f});
    add("car_suv", {5.0f, 0.0f, 20.0f}, &red);

    const DrawList& l = build();
    const MeshRecipe* car = library_.recipe("car_suv");
    ASSERT_NE(car, nullptr);
    ASSERT_GT(car->pieces.size(), 1u);
    EXPECT_EQ(l.opaque.size(), 2u + 1u + car->pieces.size());
    int wholeCars = 0, redPieces = 0;
    for (const DrawBatch& b : l.opaque) {
        if (b.mesh == car->whole.mesh) ++wholeCars;
        if (b.material == &red) {
            ++redPieces;
            const Vec4 c = l.instances[b.first].color;
            if (b.mesh == car->pieces[0].mesh)
                EXPECT_EQ(c, red.color);
            else
                EXPECT_EQ(c, Vec4(0.5f, 0.0f, 0.0f, 1.0f));  // the tinted box
        }
    }
    EXPECT_EQ(wholeCars, 1);
    EXPECT_EQ(redPieces, 2);  // the box and the car's paint slot
}

TEST_F(DrawListTest, TranslucentCopiesComeFarToNearAndCastNoShadow) {
    Material& glass = eng().assets().createMaterial("glass");
    glass.color = {1.0f, 1.0f, 1.0f, 0.5f};
    for (float z : {10.0f, 30.0f, 20.0f})
        add("box", {0.0f, 0.0f, z}, &glass);
    add("box", {0.0f, 0.0f, 15.0f}).castShadows = false;
    add("box", {0.0f, 0.0f, 25.0f});
    // Both under the sun's box: the one above the view throws its shadow into it, the one
    // behind the camera throws it where nobody looks.
    add("box", {0.0f, 13.0f, 20.0f});
    add("box", {0.0f, 0.0f, -20.0f});

    const DrawList& l = build();
    std::vector<float> order;
    for (const DrawBatch& b : l.translucent)
        for (uint32_t i = 0; i < b.count; ++i)
            order.push_back(l.instances[b.first + i].model[3].z);
    EXPECT_THAT(order, testing::ElementsAre(30.0f, 20.0f, 10.0f));
    std::vector<float> casters;
    for (const DrawBatch& b : l.shadowCasters)
        for (uint32_t i = 0; i < b.count; ++i)
            casters.push_back(l.instances[b.first + i].model[3].z);
    EXPECT_THAT(casters, testing::UnorderedElementsAre(25.0f, 20.0f));
    EXPECT_EQ(instancesIn(l.opaque), 2);
}

TEST_F(DrawListTest, OnlyCopiesInsideTheSunsBoxAreDrawnWithTheShadowLookUp) {
    // The sun's box spans z −50..50 in front of the camera; the sphere at 50.2 reaches into it.
    for (float z : {10.0f, 60.0f, 40.0f, 120.0f, 50.2f})
        add("box", {0.0f, 0.0f, z});
    for (bool shadows : {true, false}) {
        view_.shadows = shadows;
        const DrawList& l = build();
        std::vector<float> shadowed, unshadowed;
        for (const DrawBatch& b : l.opaque)
            for (uint32_t i = 0; i < b.count; ++i)
                (b.shadowed ? shadowed : unshadowed).push_back(l.instances[b.first + i].model[3].z);
        if (shadows) {
            EXPECT_THAT(shadowed, testing::UnorderedElementsAre(10.0f, 40.0f, 50.2f));
            EXPECT_THAT(unshadowed, testing::UnorderedElementsAre(60.0f, 120.0f));
        } else {
            EXPECT_TRUE(shadowed.empty());
            EXPECT_EQ(unshadowed.size(), 5u);
        }
    }
}

TEST_F(DrawListTest, SmallCopiesCoarsenWithDistanceThenFadeOut) {
    struct Case {
        float distance;
        int lod;       // -1: not drawn
        bool partial;  // fading
    };
    // A sphere of diameter 1 in a view 720 pixels high is 623/distance pixels across.
    const Case cases[] = {{2.0f, 0, false},  {6.0f, 1, false},  {12.0f, 2, false},
                          {50.0f, 3, false}, {150.0f, 3, true}, {300.0f, -1, false}};
    for (const Case& c : cases) {
        world().unloadScene();
        add("sphere", {0.0f, 0.0f, c.distance});
        const DrawList& l = build();
        if (c.lod < 0) {
            EXPECT_TRUE(l.opaque.empty()) << c.distance;
            EXPECT_EQ(l.stats.faded, 1) << c.distance;
            continue;
        }
        ASSERT_EQ(l.opaque.size(), 1u) << c.distance;
        EXPECT_EQ(l.opaque[0].lod, c.lod) << c.distance;
        const float fade = l.instances[l.opaque[0].first].fade;
        EXPECT_EQ(fade < 1.0f, c.partial) << c.distance << " fade " << fade;
        EXPECT_GT(fade, 0.0f);
    }
}

TEST_F(DrawListTest, SmallCopiesOfOneMeshBecomeCardsUnlessThePictureWouldDiffer) {
    view_.cardPixels = 60.0f;
    Material& textured = eng().assets().createMaterial("textured");
    textured.mainTexture = AssetRef<Texture>(&eng().assets().createTexture("bricks", 2, 2));
    Material& unlit = eng().assets().createMaterial("unlit");
    unlit.unlit = true;
    Material& glass = eng().assets().createMaterial("glass");
    glass.color.a = 0.5f;
    Material& paint = eng().assets().createMaterial("paint");
    struct Case {
        const char* what;
        const char* mesh;
        float distance;
        Material* material;
        Vec3 scale;
        bool card;
    };
    // A sphere of diameter 1 has a radius of 623/distance pixels on screen: 60 at about 10 m.
    const Case cases[] = {
        {"near sphere", "sphere", 6.0f, nullptr, Vec3(1.0f), false},
        {"far sphere", "sphere", 12.0f, nullptr, Vec3(1.0f), true},
        {"far painted box", "box", 40.0f, &paint, Vec3(1.0f), true},
        {"evenly scaled box", "box", 60.0f, &paint, Vec3(1.0f, 1.2f, 1.1f), true},
        {"a slab", "box", 60.0f, &paint, Vec3(4.0f, 0.2f, 4.0f), false},
        {"textured", "box", 40.0f, &textured, Vec3(1.0f), false},
        {"unlit", "box", 40.0f, &unlit, Vec3(1.0f), false},
        {"see-through", "box", 40.0f, &glass, Vec3(1.0f), false},
        {"open plane", "plane", 400.0f, nullptr, Vec3(1.0f), false},
        {"far whole car", "car_suv", 80.0f, nullptr, Vec3(1.0f), true},
        {"far repainted car", "car_suv", 80.0f, &paint, Vec3(1.0f), false},
    };
    for (const Case& c : cases) {
        world().unloadScene();
        MeshRenderer& r = add(c.mesh, {0.0f, 0.0f, c.distance}, c.material);
        r.object().setLocalScale(c.scale);
        const DrawList& l = build();
        int cards = 0, meshes = 0;
        for (const auto* batches : {&l.opaque, &l.translucent})
            for (const DrawBatch& b : *batches)
                (b.card ? cards : meshes) += static_cast<int>(b.count);
        EXPECT_EQ(cards, c.card ? 1 : 0) << c.what;
        EXPECT_EQ(meshes > 0, !c.card) << c.what;
        EXPECT_EQ(l.stats.cards, cards) << c.what;
        // A card still casts its shadow as a mesh.
        for (const DrawBatch& b : l.shadowCasters)
            EXPECT_FALSE(b.card) << c.what;
    }
}

TEST_F(DrawListTest, ACardIsPicturedFromWhereTheCameraSeesItsCopy) {
    view_.cardPixels = 60.0f;
    // Three cars 80 m ahead: one facing the camera, one turned a quarter, one well below the
    // camera. Cells run round the mesh (30° apart, +z first) in rows of rising elevation.
    add("car_suv", {0.0f, 0.0f, 80.0f}).object().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    add("car_suv", {-4.0f, 0.0f, 80.0f}).object().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    add("car_suv", {0.0f, -40.0f, 80.0f});
    const DrawList& l = build();
    ASSERT_EQ(l.opaque.size(), 1u);
    ASSERT_TRUE(l.opaque[0].card);
    std::vector<int> cells;
    for (uint32_t i = 0; i < l.opaque[0].count; ++i)
        cells.push_back(static_cast<int>(l.instances[l.opaque[0].first + i].cell));
    const int first = builder_.impostors().firstCell(l.opaque[0].mesh);
    ASSERT_GE(first, 0);
    const int front = first + 0;       // turned to face the camera: seen along its own +z
    const int side = first + 3;        // turned right: the camera is off its +x side
    const int above = first + 12 + 6;  // 27° below the camera: the 30° row, from behind
    EXPECT_THAT(cells, testing::UnorderedElementsAre(front, side, above));
    // The renderer takes its pictures once.
    EXPECT_THAT(builder_.impostors().takeUnbaked(), testing::ElementsAre(l.opaque[0].mesh));
    build();
    EXPECT_TRUE(builder_.impostors().takeUnbaked().empty());
}

TEST(ImpostorAtlasTest, CellsRoundTripTheirDirectionsAndBlocksFillTheAtlasOnce) {
    for (int c = 0; c < ImpostorAtlas::kCellsPerMesh; ++c) {
        EXPECT_EQ(ImpostorAtlas::cellFor(ImpostorAtlas::cellDirection(c)), c);
        // A direction a little off the cell's own still picks it.
        EXPECT_EQ(ImpostorAtlas::cellFor(ImpostorAtlas::cellDirection(c) + Vec3(0.05f, 0.0f, 0.0f)),
                  c);
    }
    EXPECT_EQ(ImpostorAtlas::cellFor(Vec3(0.0f, 1.0f, 0.0f)) / ImpostorAtlas::kYawSteps, 2);
    EXPECT_EQ(ImpostorAtlas::cellFor(Vec3(0.0f, -1.0f, 0.0f)) / ImpostorAtlas::kYawSteps, 0);

    ImpostorAtlas atlas;
    EXPECT_EQ(atlas.block(7, 1), 0);
    EXPECT_EQ(atlas.block(9, 1), ImpostorAtlas::kCellsPerMesh);
    EXPECT_EQ(atlas.block(7, 1), 0);  // the same block again
    EXPECT_THAT(atlas.takeUnbaked(), testing::ElementsAre(7u, 9u));
    EXPECT_EQ(atlas.block(7, 2), 0);  // a rebuilt mesh is pictured anew in its block
    EXPECT_THAT(atlas.takeUnbaked(), testing::ElementsAre(7u));
    for (MeshId m = 100; atlas.meshes() < ImpostorAtlas::kMeshCapacity; ++m)
        EXPECT_GE(atlas.block(m, 1), 0);
    EXPECT_EQ(atlas.block(5000, 1), -1);  // full: that mesh stays a mesh
    atlas.clear();
    EXPECT_EQ(atlas.block(5000, 1), 0);
}

TEST_F(DrawListTest, MovedObjectsAreCulledWhereTheyAreNow) {
    MeshRenderer& r = add("box", {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(build().stats.drawn, 1);
    r.object().setLocalPosition({0.0f, 0.0f, -10.0f});
    EXPECT_EQ(build().stats.drawn, 0);
    // A parent's move carries the child with it.
    SceneObject& parent = world().createObject("parent");
    r.object().setParent(&parent, false);
    parent.setLocalPosition({0.0f, 0.0f, 30.0f});
    EXPECT_EQ(build().stats.drawn, 1);
}

TEST_F(DrawListTest, TerrainsDrawOnlyTheTilesInViewAndRebuildWhenTheFieldChanges) {
    SceneObject& ground = world().createObject("ground");
    ground.setLocalPosition({-200.0f, -1.0f, -200.0f});
    auto& field = ground.addComponent<TerrainMesh>();
    field.resolution = 97;  // 96 cells: four tiles a side
    field.size = {400.0f, 10.0f, 400.0f};
    field.heights.assign(97 * 97, 0.0f);
    ground.addComponent<MeshRenderer>().mesh = "terrain";
    view_.shadows = false;

    const DrawList& l = build();
    const int tiles = (96 + MeshLibrary::kTerrainTileCells - 1) / MeshLibrary::kTerrainTileCells;
    const int drawn = instancesIn(l.opaque);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, tiles * tiles);  // the tiles behind the camera stay out
    const MeshId tile = l.opaque[0].mesh;
    const uint64_t version = library_.mesh(tile).version;
    build();
    EXPECT_EQ(library_.mesh(tile).version, version);
    field.heights.assign(97 * 97, 0.5f);
    build();
    EXPECT_EQ(library_.mesh(tile).version, version);  // nobody said the field changed
    field.markChanged();
    build();
    EXPECT_GT(library_.mesh(tile).version, version);
    EXPECT_NEAR(library_.mesh(tile).centre.y, 5.0f, 0.01f);
}

TEST_F(DrawListTest, TerrainTilesCoarsenAsFarAsTheirGroundStaysWithinAPixel) {
    // Flat ground looks the same at every level; bumps of 5 cm on every other sample and of
    // 50 cm on every fourth make the first coarser level 20 cm wrong and the others 50 cm.
    auto flat = [](int, int) { return 0.0f; };
    auto bumpy = [](int x, int) { return x % 2 ? 0.05f : (x % 4 == 2 ? 0.5f : 0.0f); };
    struct Case {
        float (*height)(int, int);
        float eyeHeight;  // looking straight down at the tile
        int lod;
    };
    // One metre at distance d is 623 / d pixels here.
    const Case cases[] = {{flat, 5.0f, 3},    {bumpy, 5.0f, 0},   {bumpy, 100.0f, 0},
                          {bumpy, 150.0f, 1}, {bumpy, 280.0f, 1}, {bumpy, 350.0f, 3}};
    view_.shadows = false;
    for (const Case& c : cases) {
        world().unloadScene();
        addTile(c.height);
        view_.eye = {0.0f, c.eyeHeight, 0.0f};
        view_.viewProjection =
            glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
            glm::lookAtLH(view_.eye, Vec3(0.0f), kForward);
        const DrawList& l = build();
        ASSERT_EQ(l.opaque.size(), 1u) << c.eyeHeight;
        EXPECT_EQ(l.opaque[0].lod, c.lod) << c.eyeHeight;
    }
}

TEST_F(DrawListTest, TerrainCastsShadowsOnlyWhereItIsSteeperThanTheSun) {
    struct Case {
        float rise;  // per metre along x
        Vec3 sun;    // the way the light travels
        bool casts;
    };
    const Case cases[] = {{0.2f, {-0.5f, -1.0f, 0.0f}, false},  // gentle under a high sun
                          {3.0f, {-0.5f, -1.0f, 0.0f}, true},   // a cliff
                          {0.2f, {-1.0f, -0.1f, 0.0f}, true},   // a low sun
                          {3.0f, {0.0f, -1.0f, 0.0f}, false}};  // the sun overhead
    static float rise = 0.0f;
    view_.eye = {0.0f, 150.0f, 0.0f};  // looking straight down at the tile
    view_.viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                           glm::lookAtLH(view_.eye, Vec3(0.0f), kForward);
    for (const Case& c : cases) {
        world().unloadScene();
        rise = c.rise;
        addTile([](int x, int) { return rise * static_cast<float>(x); });
        view_.sunDirection = glm::normalize(c.sun);
        const DrawList& l = build();
        EXPECT_EQ(l.opaque.size(), 1u) << c.rise;
        EXPECT_EQ(l.shadowCasters.size(), c.casts ? 1u : 0u) << c.rise << " " << c.sun.y;
    }
}

TEST_F(DrawListTest, ASecondLibraryResolvesTheSameRenderersAfresh) {
    add("car_suv", {0.0f, 0.0f, 10.0f});
    build();
    {
        // A renderer of its own (a window opened again) with the first library gone.
        MeshLibrary other(&models_);
        other.recipe("sphere");  // different ids from the first library
        DrawListBuilder builder(other);
        DrawList list;
        builder.build(world(), view_, list);
        ASSERT_EQ(list.opaque.size(), 1u);
        EXPECT_EQ(list.opaque[0].mesh, other.recipe("car_suv")->whole.mesh);
    }
    EXPECT_EQ(build().opaque[0].mesh, library_.recipe("car_suv")->whole.mesh);
}

TEST_F(DrawListTest, UnknownMeshesAreSkippedAndLoggedOnce) {
    add("teapot", {0.0f, 0.0f, 10.0f});
    add("teapot", {1.0f, 0.0f, 10.0f});
    add("box", {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(build().stats.drawn, 1);
    build();
    EXPECT_EQ(logs().count("mesh 'teapot'"), 1);
}

}  // namespace
}  // namespace engine

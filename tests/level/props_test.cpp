// The guidance arrow and the props switched by the scene's buttons.
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/ClrScript.h"
#include "game/level/ClrScriptRange.h"
#include "game/level/Cubelight.h"
#include "game/level/NosHere.h"
#include "level/level_test.h"

namespace level_test {
namespace {

// Checks scene props by loading small scenes and looking at the result after a frame. The arrow
// tests place tagged objects around the origin and compare the direction the arrow faces. The
// light and paint tests call the methods behind the buttons and read active flags or material
// names. Paint choice lives in static flags, so it carries over from one level load to the next
// within a test, until restartGame clears it.
json tagged(const std::string& id, const std::string& tag, json position) {
    return object(id, {{"tag", tag}, {"position", position}});
}

// Each test lays out its targets and reads back a direction. The targets lie on different sides of
// the origin, so facing one kind cannot be mistaken for facing another.
class Arrow : public LevelTest {
protected:
    // The arrow sits at the origin, facing +x, so "kept its orientation" is visible.
    void loadWith(json objects) {
        // The arrow goes in last, after the targets, whose relative order stays as the test listed
        // it; the tie test depends on that order.
        objects.push_back(
            object("arrow", {{"rotation", {0, 90, 0}}, {"components", {component("Aim")}}}));
        ASSERT_TRUE(load({{"objects", objects}}));
        eng().runFrame();
    }
    // Unit direction the arrow faces.
    engine::Vec3 facing() { return obj("arrow").forward(); }
    // The argument may have any length: {1, 0, 1} is compared as about (0.707, 0, 0.707).
    void expectFacing(engine::Vec3 direction) {
        const engine::Vec3 f = facing();
        const engine::Vec3 d = glm::normalize(direction);
        EXPECT_NEAR(f.x, d.x, 1e-4);
        EXPECT_NEAR(f.y, d.y, 1e-4);
        EXPECT_NEAR(f.z, d.z, 1e-4);
    }
};

TEST_F(Arrow, CheckpointsComeBeforeADropOffThatIsCloser) {
    // The drop-off is 3 units away on +z and the checkpoints 10 and 20 on −z, so the kind of
    // target outranks distance.
    loadWith({tagged("dropoff", "cubegive", {0, 0, 3}), tagged("far", "Cubes", {0, 0, -20}),
              tagged("near", "Cubes", {0, 0, -10})});
    expectFacing({0, 0, -1});
}

TEST_F(Arrow, PickUpWinsOverCheckpointsAndDropOff) {
    // The pick-up zone is the farthest of the three, about 70.7 units against 10 and 3, and still
    // has to win.
    loadWith({tagged("dropoff", "cubegive", {0, 0, 3}), tagged("near", "Cubes", {0, 0, -10}),
              tagged("pickup", "cubeget", {50, 0, 50})});
    expectFacing({1, 0, 1});
    // Once the pick-up zone is gone the checkpoints lead again, then the drop-off.
    obj("pickup").setActive(false);
    // The arrow chooses its target again on every frame, so one frame is enough to see the change.
    eng().runFrame();
    expectFacing({0, 0, -1});
    obj("near").setActive(false);
    eng().runFrame();
    expectFacing({0, 0, 1});
}

TEST_F(Arrow, EqualDistancesGoToTheFirstInSceneOrder) {
    // Both are 10 units away. A later target has to be strictly closer to take over, so the first
    // one keeps the arrow.
    loadWith({tagged("first", "Cubes", {-10, 0, 0}), tagged("second", "Cubes", {0, 0, 10})});
    expectFacing({-1, 0, 0});
}

TEST_F(Arrow, NothingToPointAtKeepsTheOrientation) {
    loadWith({});
    // The 90-degree turn about y given in the scene makes the arrow face +x, and without a target
    // it must stay that way.
    expectFacing({1, 0, 0});
}

TEST_F(Arrow, WaveGoodbyeFacesTheVehicle) {
    ASSERT_TRUE(load({{"objects",
                       {tagged("car", "Player", {0, 0, -5}),
                        object("bye", {{"components", {component("Bye_Bye_Girl")}}})}}}));
    eng().runFrame();
    EXPECT_NEAR(obj("bye").forward().z, -1.0f, 1e-4);
    // The vehicle moves from −z to +x, which shows that the figure keeps following it and does not
    // turn just once at the start.
    obj("car").setPosition({5, 0, 0});
    eng().runFrame();
    EXPECT_NEAR(obj("bye").forward().x, 1.0f, 1e-4);
}

TEST_F(LevelTest, LightsStartOffAndFollowTheirButtons) {
    ASSERT_TRUE(load(
        {{"objects",
          {object("l1"), object("l2"), object("n1", {{"active", false}}),
           object("n2", {{"active", false}}),
           object("lights", {{"components", {component("Cubelight", {{"cube", {"l1", "l2"}}})}}}),
           object("nos",
                  {{"components", {component("NosHere", {{"nos1", "n1"}, {"nos2", "n2"}})}}})}}}));
    // "l1" and "l2" are not marked inactive in the scene, so it is Cubelight that switches them
    // off during start. "n1" and "n2" begin inactive through the scene itself.
    eng().runFrame();
    EXPECT_FALSE(active("l1"));
    EXPECT_FALSE(active("l2"));
    comp<game::Cubelight>("lights").LightOn();
    EXPECT_TRUE(active("l1"));
    EXPECT_TRUE(active("l2"));
    comp<game::Cubelight>("lights").LightOff();
    EXPECT_FALSE(active("l1"));

    comp<game::NosHere>("nos").NosOn();
    EXPECT_TRUE(active("n1"));
    EXPECT_TRUE(active("n2"));
    comp<game::NosHere>("nos").NosOff();
    EXPECT_FALSE(active("n1"));
    EXPECT_FALSE(active("n2"));
}

// Two bodies: one painted red/brown in material 2, one red/black in material 4.
json paintScene() {
    json materials = json::array();
    for (const char* m : {"paint/red", "paint/brown", "paint/black", "paint/glass"})
        materials.push_back({{"name", m}, {"color", {1, 1, 1, 1}}});
    // Five slots, indices 0 to 4, because the two scripts paint slots 2 and 4. All hold glass at
    // first, so a painted slot stands out.
    const json five = {"paint/glass", "paint/glass", "paint/glass", "paint/glass", "paint/glass"};
    return {{"materials", materials},
            {"objects",
             {object("prado", {{"components", {component("MeshRenderer", {{"materials", five}})}}}),
              object("range", {{"components", {component("MeshRenderer", {{"materials", five}})}}}),
              object("paint", {{"components",
                                {component("ClrScript", {{"red", "paint/red"},
                                                         {"brown", "paint/brown"},
                                                         {"TrainBody", "prado"}}),
                                 component("ClrScriptRange", {{"red", "paint/red"},
                                                              {"black", "paint/black"},
                                                              {"TrainBody", "range"}})}}})}}};
}

// Both scripts sit on the object "paint", but each paints its own body. A test can therefore press
// one and check that the other is untouched.
class Paint : public LevelTest {
protected:
    void loadLevel() {
        ASSERT_TRUE(load(paintScene()));
        eng().runFrame();
    }
    // at() throws for a slot that does not exist, so a body with too few materials gives a failed
    // test and not an undefined read.
    std::string paintOf(const std::string& body, size_t slot) {
        return comp<engine::MeshRenderer>(body).materials.at(slot)->name();
    }
};

TEST_F(Paint, ClrTogglesThePaintAndTheFlagFollows) {
    loadLevel();
    EXPECT_EQ(paintOf("prado", 2), "paint/red");
    EXPECT_EQ(paintOf("range", 4), "paint/red");
    // A neighbouring slot stays glass: only the paint slot may change.
    EXPECT_EQ(paintOf("prado", 1), "paint/glass");

    auto& prado = comp<game::ClrScript>("paint");
    prado.clr();
    EXPECT_EQ(paintOf("prado", 2), "paint/brown");
    // The flag is true while the second colour is on, and a second press brings back red and
    // false.
    EXPECT_TRUE(game::ClrScript::pradoclr);
    prado.clr();
    EXPECT_EQ(paintOf("prado", 2), "paint/red");
    EXPECT_FALSE(game::ClrScript::pradoclr);

    comp<game::ClrScriptRange>("paint").clr();
    EXPECT_EQ(paintOf("range", 4), "paint/black");
    EXPECT_TRUE(game::ClrScriptRange::pradoclrRange);
    // The two flags are separate: repainting the "range" body leaves the other flag alone.
    EXPECT_FALSE(game::ClrScript::pradoclr);
}

TEST_F(Paint, PaintOutlivesALevelReloadButNotARestartOfTheGame) {
    loadLevel();
    comp<game::ClrScript>("paint").clr();
    comp<game::ClrScriptRange>("paint").clr();

    // The scene is built again with glass in every slot, so brown and black can only come from the
    // static flags, which outlive the scene objects.
    loadLevel();
    EXPECT_EQ(paintOf("prado", 2), "paint/brown");
    EXPECT_EQ(paintOf("range", 4), "paint/black");

    restartGame();
    loadLevel();
    EXPECT_EQ(paintOf("prado", 2), "paint/red");
    EXPECT_EQ(paintOf("range", 4), "paint/red");
}

TEST_F(Paint, BodyWithTooFewMaterialsIsLoggedAndLeftAlone) {
    json scene = paintScene();
    // Object 1 is "range", and its first component is the MeshRenderer. With two materials, slots
    // 0 and 1 exist but the slot to be painted, 4, does not.
    scene["objects"][1]["components"][0]["materials"] = {"paint/glass", "paint/glass"};
    ASSERT_TRUE(load(scene));
    eng().runFrame();
    EXPECT_TRUE(logs().contains("ClrScriptRange: the body has 2 materials"));
    // A press on such a body must neither add slots nor flip the flag; otherwise the flag would
    // claim a colour that the body does not show.
    comp<game::ClrScriptRange>("paint").clr();
    EXPECT_EQ(comp<engine::MeshRenderer>("range").materials.size(), 2u);
    EXPECT_FALSE(game::ClrScriptRange::pradoclrRange);
}

}  // namespace
}  // namespace level_test

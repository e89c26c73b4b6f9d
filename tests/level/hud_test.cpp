// The driver's HUD: the objective in words as zones are done, the level's title, the map
// markers, and the reason the failed panel gives.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "game/level/DriverHud.h"
#include "game/state/settings_keys.h"
#include "level/level_test.h"

namespace level_test {
namespace {

// A label whose text the tests can read back by its id.
json text(const std::string& id) {
    return object(id, {{"components", {component("RectTransform"), component("Text")}}});
}

// A zone is a tag and a place without a collider, so nothing can drive into it. The tests finish
// one by switching it off.
json zone(const std::string& id, const std::string& tag, json position) {
    return object(id, {{"tag", tag}, {"position", position}});
}

// Puts the HUD beside a car without a controller and lets a test add its own zones. Settings that
// choose the level must be stored before loadHud, which already runs the first frame.
class Hud : public LevelTest {
protected:
    void loadHud(json extra) {
        json objects = {text("speed"), text("title"), text("objective"),
                        object("car", {{"tag", "Player"}, {"position", {20, 0, 60}}})};
        for (auto& o : extra)
            objects.push_back(o);
        objects.push_back(text("count"));
        // Both components sit on the parent and the visible part is a child. The child can thus be
        // hidden while the parent stays active and is able to show it again.
        objects.push_back(
            object("arrow", {{"components", {component("Aim"), component("ArrowShown")}},
                             {"children", {object("shape")}}}));
        // "count" is listed under askedOnly, which ties its visibility to there being something
        // left to do.
        objects.push_back(object("hud", {{"components",
                                          {component("DriverHud", {{"speedLabel", "speed"},
                                                                   {"levelLabel", "title"},
                                                                   {"objectiveLabel", "objective"},
                                                                   {"askedOnly", {"count"}}})}}}));
        ASSERT_TRUE(load({{"objects", objects}}));
        // The labels are filled while the scene runs, so one frame has to pass before a test reads
        // them.
        eng().runFrame();
    }
    std::string shown(const std::string& name) { return comp<engine::Text>(name).text; }
};

TEST_F(Hud, TheObjectiveFollowsTheZonesLeftInTheArrowsOrder) {
    eng().settings().setInt(game::keys::kLevelNumber, 7);
    loadHud({zone("get", "cubeget", {0, 0, 0}), zone("cp1", "Cubes", {10, 0, 0}),
             zone("cp2", "Cubes", {20, 0, 0}), zone("cp3", "Cubes", {30, 0, 0}),
             zone("give", "cubegive", {40, 0, 0})});
    EXPECT_EQ(shown("title"), "Level 7");
    EXPECT_EQ(shown("speed"), "0");  // a vehicle without a controller stands still
    // Each row names the zone switched off before the frame and the objective expected after it.
    // The zones stay off, so the rows build on each other: three checkpoints count down to one,
    // with the singular at the end, and then the drop-off is left.
    const std::pair<const char*, const char*> steps[] = {
        {nullptr, "Pick up the passenger"},
        {"get", "Drive through 3 checkpoints"},
        {"cp1", "Drive through 2 checkpoints"},
        {"cp2", "Drive through 1 checkpoint"},
        {"cp3", "Drop her off"},
    };
    for (const auto& [done, expected] : steps) {
        // The first row has no zone and checks the objective before anything is done.
        if (done) obj(done).setActive(false);
        eng().runFrame();
        EXPECT_EQ(shown("objective"), expected) << "after " << (done ? done : "nothing");
    }
}

TEST_F(Hud, EnvironmentLevelsAreTitledByPlace) {
    EXPECT_EQ(game::DriverHud::levelTitle(12, 0, 0), "Level 12");
    // The arguments are the numbered level, the environment's code and the level within it. A
    // known environment wins over the number, so 12 is ignored here; code 9 below is unknown and
    // falls back to "Level 4".
    EXPECT_EQ(game::DriverHud::levelTitle(12, 1, 3), "City 3");
    EXPECT_EQ(game::DriverHud::levelTitle(0, 2, 5), "Desert 5");
    EXPECT_EQ(game::DriverHud::levelTitle(0, 3, 1), "Forest 1");
    EXPECT_EQ(game::DriverHud::levelTitle(4, 9, 1), "Level 4");  // an unknown place
    // Level 0 within a known environment means free driving, not a level called 0.
    EXPECT_EQ(game::DriverHud::levelTitle(0, 1, 0), "City: free drive");
}

TEST_F(Hud, FreeDrivingAsksNothingOfTheDriver) {
    // Environment 1 with its own level at 0 selects free driving, and no zones are loaded either.
    eng().settings().setInt(game::keys::kEnv, 1);
    eng().settings().setInt(game::keys::kLevelCity, 0);
    loadHud({});
    EXPECT_EQ(shown("title"), "City: free drive");
    EXPECT_EQ(shown("objective"), "Drive where you like");
    // No count of checkpoints and no arrow hanging over the road.
    EXPECT_FALSE(active("count"));
    EXPECT_FALSE(active("shape"));
}

TEST_F(Hud, TheCountAndTheArrowShowWhileAZoneIsLeft) {
    loadHud({zone("cp1", "Cubes", {10, 0, 0}), zone("give", "cubegive", {40, 0, 0})});
    EXPECT_TRUE(active("count"));
    EXPECT_TRUE(active("shape"));
    obj("cp1").setActive(false);
    eng().runFrame();
    EXPECT_TRUE(active("shape"));  // on to the drop-off
    obj("give").setActive(false);
    eng().runFrame();
    EXPECT_FALSE(active("count"));
    EXPECT_FALSE(active("shape"));
    // Bringing a zone back must show both again: visibility follows the zones present and is not
    // settled once they have run out.
    obj("give").setActive(true);
    eng().runFrame();
    EXPECT_TRUE(active("count"));
    EXPECT_TRUE(active("shape"));
}

// Sets up a map of a square world that starts at (-40, -40) and is 800 wide. A marker's place is
// its offset from that corner divided by 800, with the world's z as the map's y.
class Map : public LevelTest {
protected:
    void loadMap(json carPosition, json zones) {
        json marker = {component("RectTransform")};
        json objects = {object("map", {{"components", {component("RectTransform")}},
                                       {"children",
                                        {object("you", {{"components", marker}}),
                                         object("goal", {{"components", marker}})}}}),
                        object("car", {{"tag", "Player"}, {"position", carPosition}})};
        for (auto& z : zones)
            objects.push_back(z);
        objects.push_back(object("hud", {{"components",
                                          {component("Minimap", {{"map", "map"},
                                                                 {"vehicleMarker", "you"},
                                                                 {"targetMarker", "goal"},
                                                                 {"worldMin", {-40, -40}},
                                                                 {"worldSize", 800}})}}}));
        ASSERT_TRUE(load({{"objects", objects}}));
        eng().runFrame();
    }
    // Anchors are fractions of the parent, so this gives the marker's place from 0 to 1 whatever
    // the map's size in pixels.
    engine::Vec2 at(const std::string& marker) {
        return comp<engine::RectTransform>(marker).anchorMin;
    }
};

TEST_F(Map, MarkersSitOnTheVehicleAndTheNearestPlaceToGo) {
    // The car lands at (360 + 40) / 800 = 0.5 and (160 + 40) / 800 = 0.25. The near checkpoint is
    // about 394 away, the far one about 721 and the drop-off only 10. The near one gives 40 / 800
    // = 0.05 on both axes.
    loadMap({360, 0, 160}, {zone("far", "Cubes", {760, 0, 760}), zone("near", "Cubes", {0, 0, 0}),
                            zone("give", "cubegive", {360, 0, 170})});
    EXPECT_FLOAT_EQ(at("you").x, 0.5f);
    EXPECT_FLOAT_EQ(at("you").y, 0.25f);
    // The checkpoints come before a closer drop-off, and the nearest of them wins.
    EXPECT_FLOAT_EQ(at("goal").x, 0.05f);
    EXPECT_FLOAT_EQ(at("goal").y, 0.05f);
    EXPECT_TRUE(active("map"));
}

TEST_F(Map, OffTheMapItHidesAndWithNothingToDoTheGoalGoes) {
    // Here x gives (-1600 + 40) / 800 = -1.95, outside 0 to 1, while z gives 0.45: one axis off
    // the map is enough to hide it. At (100, 100) both come to 0.175 and the map returns.
    loadMap({-1600, 0, 320}, json::array());
    EXPECT_FALSE(active("map"));
    obj("car").setPosition({100, 0, 100});
    eng().runFrame();
    EXPECT_TRUE(active("map"));
    EXPECT_FALSE(active("goal"));
}

// Shows the lose panel over a car, a pond and perhaps a passenger. The reason is worked out when
// the panel becomes active, so the scene has to be in its final state before that.
class FailedPanel : public LevelTest {
protected:
    // The panel starts hidden, as the mission leaves it, and is shown after the scene is set.
    void loadPanel(json carPosition, json girl) {
        // The pond's box is 16 by 3 by 16 around the origin, so it reaches 8 to each side and 1.5
        // up and down. A car at (5, 0.5, -6) is inside, one at (50, 0, 0) far outside.
        json objects = {
            text("reason"), object("car", {{"tag", "Player"}, {"position", carPosition}}),
            object("pond",
                   {{"tag", "water"},
                    {"position", {0, 0, 0}},
                    {"components",
                     {component("BoxCollider", {{"size", {16, 3, 16}}, {"isTrigger", true}})}}}),
            object("panel",
                   {{"active", false},
                    {"components", {component("LoseReason", {{"reasonLabel", "reason"}})}}})};
        // A null `girl` stands for a level without a passenger.
        if (!girl.is_null()) objects.push_back(girl);
        ASSERT_TRUE(load({{"objects", objects}}));
        eng().runFrame();
        obj("panel").setActive(true);
    }
    // The Animator is needed because its "Run" flag tells whether she has been called.
    static json passenger(json position) {
        return object(
            "girl",
            {{"tag", "girl"}, {"position", position}, {"components", {component("Animator")}}});
    }
};

TEST_F(FailedPanel, SaysWhyTheLevelWasLost) {
    struct Case {
        const char* what;
        json car;
        json girl;
        bool called;
        const char* reason;
    };
    // The second and third cases share the same places, about 2.2 apart, and differ only in
    // whether she was called. The last puts her 40 away.
    const Case cases[] = {
        {"in the pond", {5, 0.5, -6}, nullptr, false, "You drove into the water"},
        {"on her, not called",
         {50, 0, 0},
         passenger({52, 0, 1}),
         false,
         "You ran into the passenger"},
        {"beside her, called",
         {50, 0, 0},
         passenger({52, 0, 1}),
         true,
         "The passenger was left behind"},
        {"far from her", {50, 0, 0}, passenger({90, 0, 0}), false, "The passenger was left behind"},
    };
    for (const Case& c : cases) {
        loadPanel(c.car, c.girl);
        if (c.called) comp<engine::Animator>("girl").setBool("Run", true);
        // loadPanel has already shown the panel once, before "Run" was set. Hiding and showing it
        // again makes the reason be worked out anew from the current flag.
        obj("panel").setActive(false);
        obj("panel").setActive(true);
        EXPECT_EQ(comp<engine::Text>("reason").text, c.reason) << c.what;
    }
}

}  // namespace
}  // namespace level_test

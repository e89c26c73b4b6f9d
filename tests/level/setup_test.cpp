// Level set-up from the stored choice: numbered levels and environment levels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/settings_store.h"
#include "game/level/SoundScript.h"
#include "game/state/settings_keys.h"
#include "level/level_test.h"

namespace level_test {
namespace {

namespace keys = game::keys;

// A numbered-level scene: 35 level entries (all off), the second stages, the four vehicles
// (off) and the two passengers, all placed somewhere recognisable.
json numberedLevelScene() {
    json objects = json::array();
    json level = json::array();
    // Entry n - 1 of the list names level n, so the order of these pushes is what ties a level
    // number to its object.
    for (int n = 1; n <= 35; ++n) {
        const std::string id = "level" + std::to_string(n);
        objects.push_back(object(id, {{"active", false}}));
        level.push_back(id);
    }
    // The six second stages go by list position as well: the two-passenger test below expects
    // level 10 to open entry 1, not entry 0.
    json second = json::array();
    for (int k = 0; k < 6; ++k) {
        const std::string id = "second" + std::to_string(k);
        objects.push_back(object(id, {{"active", false}}));
        second.push_back(id);
    }
    // All four vehicles share a spot that is no level's start in the tests below, so a vehicle
    // found at 1, 2, 3 was not moved by the set-up.
    for (const char* v : {"Jeep", "Suv", "Prado", "RangeRover"})
        objects.push_back(object(v, {{"active", false}, {"position", {1, 2, 3}}}));
    objects.push_back(object("Girl", {{"position", {4, 5, 6}}}));
    // The second passenger starts switched off, so a test that finds her active knows the set-up
    // did it.
    objects.push_back(object("Girl2", {{"active", false}, {"position", {7, 8, 9}}}));
    objects.push_back(object("setup", {{"components",
                                        {component("SoundScript", {{"Jeep", "Jeep"},
                                                                   {"Suv", "Suv"},
                                                                   {"Prado", "Prado"},
                                                                   {"RangeRover", "RangeRover"},
                                                                   {"level", level},
                                                                   {"levelSecond", second},
                                                                   {"Girl", "Girl"},
                                                                   {"Girl2", "Girl2"}})}}}));
    return {{"objects", objects}};
}

// Each test stores a level number and a vehicle choice, loads the scene above and then reads back
// which objects are on and where they stand.
class NumberedSetUp : public LevelTest {
protected:
    // Both settings must be in the store before the load, because the set-up takes its choice from
    // there. ASSERT_TRUE needs a void function and on failure leaves only this helper, not the
    // calling test.
    void loadLevel(int32_t levelNumber, int32_t player) {
        eng().settings().setInt(keys::kLevelNumber, levelNumber);
        eng().settings().setInt(keys::kPlayer, player);
        ASSERT_TRUE(load(numberedLevelScene()));
    }
    // Adds each active flag as 0 or 1. Checking this count beside the wanted level's own flag
    // shows that no other entry came on with it.
    int activeLevelEntries() {
        int on = 0;
        for (int n = 1; n <= 35; ++n)
            on += active("level" + std::to_string(n));
        return on;
    }
    void expectAt(const std::string& name, engine::Vec3 position) {
        const engine::Vec3 p = obj(name).position();
        EXPECT_NEAR(p.x, position.x, 1e-3) << name;
        EXPECT_NEAR(p.y, position.y, 1e-3) << name;
        EXPECT_NEAR(p.z, position.z, 1e-3) << name;
    }
    void expectYaw(const std::string& name, float yaw) {
        const engine::Vec3 e = obj(name).eulerAngles();
        // Brings the wanted yaw into 0 to 360 so that it can be written as a negative angle: -110
        // becomes 250, and 270 goes to 630 and back to 270.
        const float wanted = std::fmod(yaw + 360.0f, 360.0f);
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), wanted, 1e-2) << name;
        // Pitch and roll are folded to the range around zero instead, so a tiny negative tilt read
        // as 359.995 counts as -0.005 and passes.
        EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2) << name;
        EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2) << name;
    }
};

// Other tests lean on this: a key they leave unset counts as 0, which is how a scene without a
// chosen environment is made.
TEST_F(NumberedSetUp, FreshStoreReadsZeroUnderEveryKey) {
    for (const char* key : keys::kAll)
        EXPECT_EQ(eng().settings().getInt(key), 0) << key;
}

// One row of expected results: the start shared by all four vehicles, their yaw in degrees, which
// may be negative, and the passenger's place.
struct StartCase {
    int32_t level;
    engine::Vec3 vehicle;
    float yaw;
    engine::Vec3 girl;
};

TEST_F(NumberedSetUp, PlacesPassengerAndAllFourVehiclesAtTheLevelStart) {
    const StartCase cases[] = {
        {1, {380, 20, 425}, 270, {250, 23.5f, 410}},  {11, {635, 26.5f, 430}, 0, {547, 2, 576}},
        {12, {531, 1.5f, 570}, -110, {324, 18, 563}}, {14, {637, 26, 427}, 0, {545, 2, 565}},
        {15, {64.5f, 25, 584}, 0, {167, 8, 687}},     {30, {493, 16, 400}, 325, {432, 18, 429}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Vehicle choice 1 is the Suv, the only one expected to be active below.
        loadLevel(c.level, 1);
        EXPECT_TRUE(active("level" + std::to_string(c.level)));
        EXPECT_EQ(activeLevelEntries(), 1);
        expectAt("Girl", c.girl);
        // The three vehicles that stay switched off are placed too, so position and yaw are
        // checked on all four whatever the choice.
        for (const char* v : {"Jeep", "Suv", "Prado", "RangeRover"}) {
            expectAt(v, c.vehicle);
            expectYaw(v, c.yaw);
        }
        EXPECT_TRUE(active("Suv"));
        EXPECT_FALSE(active("Jeep"));
        EXPECT_FALSE(active("Prado"));
        EXPECT_FALSE(active("RangeRover"));
    }
}

TEST_F(NumberedSetUp, LevelsFromThirtyOneKeepTheScenePositions) {
    // Level 31 still has an entry in the list of 35, so it is switched on, but vehicle and
    // passenger stay where the scene put them.
    loadLevel(31, 3);
    EXPECT_TRUE(active("level31"));
    EXPECT_EQ(activeLevelEntries(), 1);
    EXPECT_TRUE(active("RangeRover"));
    expectAt("RangeRover", {1, 2, 3});
    expectAt("Girl", {4, 5, 6});
}

TEST_F(NumberedSetUp, LevelOutOfRangeSwitchesNoLevelOnButStillTheVehicle) {
    // 0 and 36 lie just outside the valid 1 to 35, and -3 covers a negative number that must not
    // be used as an index.
    for (int32_t n : {0, 36, -3}) {
        SCOPED_TRACE("LevelNumber " + std::to_string(n));
        // Emptied on every pass so that the message checked at the end can only come from this
        // load.
        logs().clear();
        loadLevel(n, 2);
        EXPECT_EQ(activeLevelEntries(), 0);
        EXPECT_TRUE(active("Prado"));
        expectAt("Prado", {1, 2, 3});
        expectAt("Girl", {4, 5, 6});
        EXPECT_FALSE(active("Girl2"));
        EXPECT_TRUE(logs().contains("\"LevelNumber\" " + std::to_string(n)));
    }
}

TEST_F(NumberedSetUp, UnknownVehicleChoiceSwitchesNoVehicleOn) {
    // Choice 4 is one past the RangeRover's 3. The level itself is valid and must come on
    // regardless.
    loadLevel(3, 4);
    for (const char* v : {"Jeep", "Suv", "Prado", "RangeRover"})
        EXPECT_FALSE(active(v)) << v;
    EXPECT_TRUE(active("level3"));
}

TEST_F(NumberedSetUp, TwoPassengerLevelPlacesSecondPassengerAndOpensItsOwnStage) {
    loadLevel(10, 0);
    EXPECT_TRUE(active("Girl2"));
    expectAt("Girl2", {667, 19.85f, 578});
    // Compared as 260 after expectYaw has normalised it.
    expectYaw("Girl2", -100);
    // Loading alone leaves the second stage closed; it opens only with the ExtraLevl call that
    // follows.
    EXPECT_FALSE(active("second1"));

    comp<game::SoundScript>("setup").ExtraLevl();
    // Compares each flag with k == 1, so this fails both when second1 stays off and when any other
    // stage comes on.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(active("second" + std::to_string(k)), k == 1) << k;
}

TEST_F(NumberedSetUp, SecondStageIsOnlyForTwoPassengerLevels) {
    loadLevel(7, 0);
    EXPECT_FALSE(active("Girl2"));
    // On a level with one passenger the same call must change nothing, so all six stages stay off.
    comp<game::SoundScript>("setup").ExtraLevl();
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(active("second" + std::to_string(k))) << k;
}

// An environment scene: three environments with their extras, ten checkpoints each, the
// snowfall and three sky materials.
json environmentScene() {
    json objects = json::array();
    for (const char* id : {"city", "Forest", "Desert", "CityA", "ForestA", "DesertA", "Snowing"})
        objects.push_back(object(id, {{"active", false}}));
    objects.push_back(object("car", {{"position", {1, 2, 3}}}));
    // Keeps each checkpoint list under its prefix, because the component's field names follow
    // another pattern: "cube" takes the city's list, "DesertCube" the desert's.
    json lists = json::object();
    for (const char* prefix : {"city", "desert", "forest"}) {
        json list = json::array();
        for (int k = 0; k < 10; ++k) {
            const std::string id = std::string(prefix) + "Cube" + std::to_string(k);
            objects.push_back(object(id, {{"active", false}}));
            list.push_back(id);
        }
        lists[prefix] = list;
    }
    objects.push_back(object("setup", {{"components",
                                        {component("manage", {{"city", "city"},
                                                              {"Forest", "Forest"},
                                                              {"Desert", "Desert"},
                                                              {"car", "car"},
                                                              {"desert", "sky/desert"},
                                                              {"forest", "sky/forest"},
                                                              {"Snow", "sky/snow"},
                                                              {"cube", lists["city"]},
                                                              {"DesertCube", lists["desert"]},
                                                              {"ForestCube", lists["forest"]},
                                                              {"ForestA", "ForestA"},
                                                              {"DesertA", "DesertA"},
                                                              {"CityA", "CityA"},
                                                              {"Snowing", "Snowing"}})}}}));
    json materials = json::array();
    for (const char* m : {"sky/desert", "sky/forest", "sky/snow"})
        materials.push_back({{"name", m}, {"color", {1, 1, 1, 1}}});
    return {{"materials", materials}, {"objects", objects}};
}

class EnvironmentSetUp : public LevelTest {
protected:
    // Collects the indices in rising order, so expected lists must be written in rising order too.
    std::vector<int> activeCheckpoints(const std::string& prefix) {
        std::vector<int> on;
        for (int k = 0; k < 10; ++k)
            if (active(prefix + "Cube" + std::to_string(k))) on.push_back(k);
        return on;
    }
    std::string sky() {
        // The skybox pointer is null when no sky has been set, so it is checked before the name is
        // read.
        auto* m = eng().renderSettings().skybox.get();
        return m ? m->name() : "";
    }
};

TEST_F(EnvironmentSetUp, DesertLevelFourLightsItsCheckpointsSnowAndSky) {
    eng().settings().setInt(game::keys::kEnv, 2);
    eng().settings().setInt(game::keys::kLevelDesert, 4);
    eng().settings().setInt(game::keys::kLevelCity, 1);  // another environment's key: ignored
    ASSERT_TRUE(load(environmentScene()));
    EXPECT_EQ(activeCheckpoints("desert"), (std::vector<int>{2, 4, 6, 8, 9}));
    // City level 1 would light checkpoints 0, 1 and 4, as the table in the next test shows, so an
    // empty list proves that its key was not used.
    EXPECT_TRUE(activeCheckpoints("city").empty());
    EXPECT_TRUE(active("Desert"));
    EXPECT_TRUE(active("DesertA"));
    EXPECT_TRUE(active("Snowing"));
    EXPECT_FALSE(active("city"));
    EXPECT_EQ(sky(), "sky/snow");
    // The car was stored at 1, 2, 3, so these values show that the set-up moved it.
    const engine::Vec3 p = obj("car").position();
    EXPECT_NEAR(p.x, -480, 1e-3);
    EXPECT_NEAR(p.y, 6, 1e-3);
    EXPECT_NEAR(p.z, 320, 1e-3);
    EXPECT_NEAR(obj("car").eulerAngles().y, 90, 1e-2);
}

TEST_F(EnvironmentSetUp, EachEnvironmentAndLevelChoice) {
    // One row holds the stored choice, then the objects, checkpoints and sky it should bring. The
    // prefix is kept apart from the shown object's name because they can differ in case, as in
    // "forest" and "Forest".
    struct Case {
        int32_t env;
        const char* levelKey;
        int32_t level;
        const char* shown;
        const char* extra;
        const char* prefix;
        std::vector<int> checkpoints;
        const char* sky;
    };
    // Levels 0 and 6 light no checkpoints, yet the city, its extra and its sky still come on. The
    // expected sky does not follow the environment's name: the city gets sky/forest and the forest
    // sky/desert.
    const Case cases[] = {
        {1, game::keys::kLevelCity, 0, "city", "CityA", "city", {}, "sky/forest"},
        {1, game::keys::kLevelCity, 1, "city", "CityA", "city", {0, 1, 4}, "sky/forest"},
        {3, game::keys::kLevelForest, 3, "Forest", "ForestA", "forest", {3, 5, 6, 7}, "sky/desert"},
        {3,
         game::keys::kLevelForest,
         5,
         "Forest",
         "ForestA",
         "forest",
         {0, 2, 3, 4, 7, 9},
         "sky/desert"},
        {1, game::keys::kLevelCity, 6, "city", "CityA", "city", {}, "sky/forest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " level " + std::to_string(c.level));
        // Every case starts from a restarted game, and its settings are written after that and
        // before the load that reads them.
        restartGame();
        eng().settings().setInt(game::keys::kEnv, c.env);
        eng().settings().setInt(c.levelKey, c.level);
        ASSERT_TRUE(load(environmentScene()));
        EXPECT_TRUE(active(c.shown));
        EXPECT_TRUE(active(c.extra));
        EXPECT_FALSE(active("Snowing"));
        EXPECT_EQ(activeCheckpoints(c.prefix), c.checkpoints);
        EXPECT_EQ(sky(), c.sky);
    }
}

TEST_F(EnvironmentSetUp, NoEnvironmentChosenLeavesTheSceneAsStored) {
    // Only the city's level is stored. The environment key stays unset and reads 0, so this level
    // must have no effect.
    eng().settings().setInt(game::keys::kLevelCity, 2);
    ASSERT_TRUE(load(environmentScene()));
    for (const char* id : {"city", "Forest", "Desert", "CityA", "ForestA", "DesertA", "Snowing"})
        EXPECT_FALSE(active(id)) << id;
    EXPECT_TRUE(activeCheckpoints("city").empty());
    EXPECT_EQ(sky(), "");
    // The car's stored x of 1 shows that it was not moved to an environment's start either.
    EXPECT_NEAR(obj("car").position().x, 1, 1e-3);
}

}  // namespace
}  // namespace level_test

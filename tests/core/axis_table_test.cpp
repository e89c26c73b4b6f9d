// Named input axes from data: the shipped table, easing, device bindings and bad files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/input/axis_table.h"
#include "engine/platform/asset_locator.h"

using namespace engine;

namespace {

// Checks how a table of named axes is read from JSON and how apply() turns held keys and device
// values into axis values. The axes map is input and output at once: device readings and values
// set under an axis's own name go in, and results are written back under the axis names. AxisState
// carries eased values from one call to the next, so a test clears either one to start afresh.
AxisTable parsed(const char* text) {
    AxisTable t;
    std::string error;
    EXPECT_TRUE(AxisTable::parse(nlohmann::json::parse(text), t, error)) << error;
    return t;
}

TEST(AxisTable, TheShippedTableDrivesTheGamesAxesAsBefore) {
    AxisTable t;
    std::string error;
    ASSERT_TRUE(AxisTable::load(engine::findAssetDir() + "/" + Engine::kInputAxesFile, t, error))
        << error;
    for (const char* name : {"Horizontal", "Vertical", "Brake", "Mouse X", "Mouse Y"})
        EXPECT_NE(t.find(name), nullptr) << name;

    AxisState state;
    std::unordered_map<std::string, float> axes;
    const float dt = 1.0f / 60.0f;
    // Up eases in at 3 a second; down snaps through zero, then eases the other way.
    for (int i = 0; i < 11; ++i) {
        // Otherwise the result of the last round would be taken as a value set under the axis
        // name.
        axes.clear();
        // Ten rounds on "up" and one on "w": both keys drive the axis, so the easing carries on
        // across the change.
        t.apply({i < 10 ? "up" : "w"}, axes, state, dt);
    }
    EXPECT_NEAR(axes["Vertical"], 11 * 3.0f * dt, 1e-5f);
    axes.clear();
    t.apply({"s"}, axes, state, dt);
    // From 0.55 the value drops to 0 and then moves one step of 3 / 60, giving -0.05.
    EXPECT_NEAR(axes["Vertical"], -3.0f * dt, 1e-5f);
    // Space brakes at once; the pad's stick and triggers drive past their dead zones.
    axes = {{"gamepad left y", -0.19f},
            {"gamepad right trigger", 0.6f},
            {"gamepad left trigger", 0.04f},
            {"gamepad left x", 0.5f},
            {"mouse x", 40.0f}};
    // Drops the eased -0.05 so that the stick and trigger values start from rest.
    state.assign(state.size(), 0.0f);
    t.apply({"space"}, axes, state, dt);
    EXPECT_EQ(axes["Brake"], 1.0f);
    // The 0.6 comes from the right trigger; the stick's -0.19 and the left trigger's 0.04 add
    // nothing.
    EXPECT_FLOAT_EQ(axes["Vertical"], 0.6f);
    EXPECT_FLOAT_EQ(axes["Horizontal"], 0.5f);
    EXPECT_FLOAT_EQ(axes["Mouse X"], 4.0f);
    EXPECT_EQ(axes["Mouse Y"], 0.0f);
}

TEST(AxisTable, AValueSetUnderTheAxisNameCountsWhenItIsTheLarger) {
    const AxisTable t = parsed(R"({"axes": [{"name": "Steer", "positive": ["right"]}]})");
    AxisState state;
    std::unordered_map<std::string, float> axes{{"Steer", -0.4f}};
    t.apply({}, axes, state, 0.1f);
    // Larger is judged without the sign: -0.4 outweighs the axis's own 0, and further down 1
    // outweighs -0.4.
    EXPECT_FLOAT_EQ(axes["Steer"], -0.4f);
    axes = {{"Steer", -0.4f}};
    t.apply({"right"}, axes, state, 0.1f);
    EXPECT_FLOAT_EQ(axes["Steer"], 1.0f);  // no sensitivity: at once
}

TEST(AxisTable, BrokenTablesAreRefusedWithTheAxisAndTheKeyNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"([])", "\"axes\" list"},
        {R"({"axes": [{"positive": ["a"]}]})", "needs a \"name\""},
        {R"({"axes": [{"name": "X", "positive": "a"}]})", "axis 'X': 'positive' must be a list"},
        {R"({"axes": [{"name": "X", "negative": [""]}]})", "axis 'X': 'negative'"},
        {R"({"axes": [{"name": "X", "sensitivity": "fast"}]})", "axis 'X': 'sensitivity'"},
        {R"({"axes": [{"name": "X", "gravity": -1}]})", "must not be negative"},
        {R"({"axes": [{"name": "X", "snap": 1}]})", "'snap'"},
        {R"({"axes": [{"name": "X", "devices": [{}]}]})", "names no device axis"},
        {R"({"axes": [{"name": "X", "devices": [{"positive": 3}]}]})", "device 'positive'"},
        {R"({"axes": [{"name": "X", "devices": [{"positive": "p", "deadZone": -0.1}]}]})",
         "'deadZone'"},
        {R"({"axes": [{"name": "X"}, {"name": "X"}]})", "axis 'X' is defined twice"},
    };
    for (const Case& c : cases) {
        // Each case starts with a valid table in t, so a parse that wrote before it refused would
        // lose "Kept".
        AxisTable t = parsed(R"({"axes": [{"name": "Kept"}]})");
        std::string error;
        EXPECT_FALSE(AxisTable::parse(nlohmann::json::parse(c.json), t, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
        EXPECT_NE(t.find("Kept"), nullptr) << "a refused table leaves the old one";
    }
    AxisTable t;
    std::string error;
    EXPECT_FALSE(AxisTable::load("/nonexistent/axes.json", t, error));
    EXPECT_NE(error.find("/nonexistent/axes.json"), std::string::npos);
    EXPECT_FALSE(AxisTable::load("/", t, error)) << "a folder is not a table";
}

}  // namespace

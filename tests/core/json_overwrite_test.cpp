// Pouring remote JSON texts over live records.
#include <gtest/gtest.h>

#include "engine/core/json_overwrite.h"
#include "support/engine_fixture.h"

namespace {

// Applies JSON texts to a registered record through overwriteFromJson() and checks the record, the
// result and the log. A text is taken whole or not at all: one key of the wrong type leaves every
// field as it was. Keys that match no registered field are passed over without a warning, and
// fields the text leaves out keep their values.
struct Unit {
    std::string id = "u";
    int32_t weight = 1;
    bool operator==(const Unit&) const = default;
};

// The defaults are what a refused text must leave behind, so the rows of the rules table name them
// again.
struct AdRecord {
    static inline int shared = 5;  // statics are not fields
    bool enabled = true;
    int32_t count = 3;
    float ratio = 0.5f;
    std::string name = "base";
    std::vector<int32_t> order{1, 2, 3};
    Unit unit;
};

class JsonOverwriteTest : public testing_support::EngineTest {
protected:
    JsonOverwriteTest() {
        // "shared" is not registered, so a text naming it counts as applied but changes nothing.
        auto& r = eng().registry();
        r.record<Unit>("Unit").field("id", &Unit::id).field("weight", &Unit::weight);
        r.record<AdRecord>("AdRecord")
            .field("enabled", &AdRecord::enabled)
            .field("count", &AdRecord::count)
            .field("ratio", &AdRecord::ratio)
            .field("name", &AdRecord::name)
            .field("order", &AdRecord::order)
            .field("unit", &AdRecord::unit);
    }
    engine::OverwriteResult apply(AdRecord& rec, const std::string& text) {
        return engine::overwriteFromJson(*eng().registry().find<AdRecord>(), &rec, text,
                                         eng().registry(), eng().assets(), eng().log());
    }
};

TEST_F(JsonOverwriteTest, RulesTable) {
    struct Case {
        const char* text;
        bool applied;
        int32_t count;
        std::string name;
        std::vector<int32_t> order;
        const char* logged;  // fragment, or empty for no warning
    };
    // applied means the text was accepted, not that a value changed: "Count" does not match
    // "count", yet its row expects true with count still 3.
    const Case cases[] = {
        {R"({"count": 9})", true, 9, "base", {1, 2, 3}, ""},
        {R"({"Count": 9, "other": 1})", true, 3, "base", {1, 2, 3}, ""},  // exact case only
        {R"({"order": [7]})", true, 3, "base", {7}, ""},                  // lists replaced whole
        {R"({"name": "x", "count": "nine"})", false, 3, "base", {1, 2, 3}, "count: expected"},
        // The bad key comes after a good one: the good one must not stick either.
        {R"({"count": 4, "name": 5})", false, 3, "base", {1, 2, 3}, "name: expected"},
        {R"({"count": 2,)", false, 3, "base", {1, 2, 3}, "not valid JSON"},
        {R"([1, 2])", false, 3, "base", {1, 2, 3}, "not a JSON object"},
        {"", false, 3, "base", {1, 2, 3}, ""},
        {"null", false, 3, "base", {1, 2, 3}, ""},
        {R"({"shared": 9})", true, 3, "base", {1, 2, 3}, ""},
    };
    for (const auto& c : cases) {
        // Keeps a warning from one row from counting in the next.
        logs().clear();
        AdRecord rec;
        const auto r = apply(rec, c.text);
        EXPECT_EQ(r.applied, c.applied) << c.text;
        EXPECT_EQ(rec.count, c.count) << c.text;
        EXPECT_EQ(rec.name, c.name) << c.text;
        EXPECT_EQ(rec.order, c.order) << c.text;
        EXPECT_TRUE(rec.enabled) << c.text;
        EXPECT_EQ(AdRecord::shared, 5) << c.text;
        if (*c.logged)
            EXPECT_TRUE(logs().contains(c.logged)) << c.text;
        else
            EXPECT_TRUE(logs().lines().empty()) << c.text;
    }
}

TEST_F(JsonOverwriteTest, NestedRecordsKeepAbsentFields) {
    AdRecord rec;
    // Values unlike the defaults, so that a kept "keep" can be told from a unit built anew, which
    // would have "u".
    rec.unit = {"keep", 4};
    apply(rec, R"({"unit": {"weight": 8}, "ratio": 2})");
    EXPECT_EQ(rec.unit, (Unit{"keep", 8}));
    EXPECT_FLOAT_EQ(rec.ratio, 2.0f);
}

}  // namespace

// Scene files and build settings that are hostile or unreadable: each is refused with a message
// naming the file and place, and the running scene stays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/engine_fixture.h"

using engine::Behaviour;

namespace {

// Registered as "Holder" with an integer, a float, a vector and a text field, so a scene text can
// aim a bad value at each of these kinds and the message can be checked field by field.
class Holder : public Behaviour {
public:
    int32_t count = 0;
    float speed = 0;
    engine::Vec3 offset{};
    std::string label;
};

class SceneLimitsTest : public testing_support::EngineTest {
protected:
    // The type and the "Running" scene are registered before a test body starts. "Running" is then
    // the one scene in the list, which the sceneCount() checks further down rely on.
    SceneLimitsTest() {
        eng()
            .registry()
            .component<Holder>("Holder")
            .field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("offset", &Holder::offset)
            .field("label", &Holder::label);
        // Exactly one object, named like its scene: refused() recognises an untouched world by
        // that name and a count of 1.
        write("running.json", R"({"objects": [{"name": "Running"}]})");
        eng().scenes().addScene("Running", relative("running.json"));
    }

    // Scene paths are resolved from the asset folder, but the tests write into the data folder, so
    // the path handed to addScene has to lead from the one to the other.
    std::string relative(const std::string& name) {
        return std::filesystem::relative(std::filesystem::path(dataDir()) / name,
                                         eng().assets().assetDir())
            .string();
    }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so a load
    // on the next line sees the whole text. An existing file of that name is replaced.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(std::filesystem::path(dataDir()) / name) << text;
    }
    // Loads `text` as a scene file on top of a running scene; true when it was refused with
    // `message` in the log and the running scene left as it was.
    ::testing::AssertionResult refused(const std::string& text, const std::string& message) {
        // Loading "Running" again resets the world, so a case does not depend on what an earlier
        // one left behind.
        if (!eng().scenes().loadNow("Running")) return ::testing::AssertionFailure() << "setup";
        write("hostile.json", text);
        // The count grows with every addScene, so a new name comes out of each call: "Hostile1"
        // while only "Running" is listed, then "Hostile2". The file behind them is the same one,
        // rewritten each time.
        const std::string name = "Hostile" + std::to_string(eng().scenes().sceneCount());
        eng().scenes().addScene(name, relative("hostile.json"));
        // Cleared after the setup load, so a message found below can only come from the hostile
        // one.
        logs().clear();
        if (eng().scenes().loadNow(name)) return ::testing::AssertionFailure() << "it loaded";
        if (!logs().contains(message)) {
            auto failure = ::testing::AssertionFailure();
            failure << "no '" << message << "' in the log:";
            for (const auto& line : logs().lines())
                failure << "\n  " << line.text;
            return failure;
        }
        // Both halves are needed: the name shows that the old object is still there, the count
        // that no half-built object of the refused scene was left beside it.
        if (!world().find("Running") || world().objectCount() != 1)
            return ::testing::AssertionFailure() << "the running scene changed";
        return ::testing::AssertionSuccess();
    }
};

// Wraps `inner` in `depth` lists: nested(3) gives [[[0]]]. The result is valid JSON, so only its
// depth can be the reason for a refusal.
std::string nested(int depth, const std::string& inner = "0") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST_F(SceneLimitsTest, DeepValuesAreRefusedWhereverTheyStand) {
    // Deep enough to exhaust the stack in a recursive copy or dump of the value.
    const std::string deep = nested(100000);
    // The place is a path of keys without list positions, so the first component of the first
    // object reads objects/components/label.
    EXPECT_TRUE(
        refused(R"({"objects": [{"name": "X", "components": [{"type": "Holder", "label": )" + deep +
                    "}]}]}",
                "hostile.json: value nested deeper than 256 levels at "
                "objects/components/label"));
    // id and name are read by the loader itself rather than through a registered field, so the
    // bound has to hold there too.
    EXPECT_TRUE(refused(R"({"objects": [{"id": )" + deep + "}]}", "at objects/id"));
    EXPECT_TRUE(refused(R"({"objects": [{"name": )" + deep + "}]}", "at objects/name"));
    // Shallow but of the wrong kind, each names object and field.
    EXPECT_TRUE(refused(R"({"objects": [{"id": [1]}]})", "object id must be a text or an integer"));
    // With a usable id and an unusable name, the message falls back on the id to say which object
    // is meant.
    EXPECT_TRUE(
        refused(R"({"objects": [{"id": "x", "name": 5}]})", "object 'x': name must be a text"));
}

TEST_F(SceneLimitsTest, DeepBuildSettingsAreRefusedAndTheOldListKept) {
    const std::string file = std::filesystem::path(dataDir()) / "build.json";
    // The innermost value is the quoted text "a", so the name would be a plain text but for the
    // lists around it.
    write("build.json",
          R"({"scenes": [{"name": )" + nested(100000, R"("a")") + R"(, "file": "x.json"}]})");
    EXPECT_FALSE(eng().scenes().loadBuildSettings(relative("build.json")));
    EXPECT_TRUE(logs().contains("value nested deeper than 256 levels at scenes/name"));
    // The first entry is fine and the second is not. A loader that registered entries as it went
    // would leave "A" in the list, and the count below would show it.
    write("build.json", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": 1}]})");
    EXPECT_FALSE(eng().scenes().loadBuildSettings(relative("build.json")));
    // The one scene is "Running", added by the fixture.
    EXPECT_EQ(eng().scenes().sceneCount(), 1) << "a refused list leaves the old one";
}

TEST_F(SceneLimitsTest, TemplateExpansionIsBoundedAndNamesTheChain) {
    // Each level holds two copies of the one below: 2^40 objects if nothing stopped it.
    std::string templates = R"("t0": {"name": "leaf"})";
    // t1 holds two copies of t0, t2 two of t1, and so on up to t40. The text grows by one short
    // entry per level while the objects double, so neither the size nor the nesting of the file
    // gives the blow-up away.
    for (int i = 1; i <= 40; ++i)
        templates += ", \"t" + std::to_string(i) + "\": {\"children\": [{\"template\": \"t" +
                     std::to_string(i - 1) + "\"}, {\"template\": \"t" + std::to_string(i - 1) +
                     "\"}]}";
    // The chain starts at the template the object asked for and goes inwards, which tells the
    // author of a scene where the growth began.
    EXPECT_TRUE(
        refused(R"({"templates": {)" + templates + R"(}, "objects": [{"template": "t40"}]})",
                "more than 200000 objects (while copying templates t40 > t39 > t38"));
}

TEST_F(SceneLimitsTest, FieldValuesOutOfRangeAreRefused) {
    // Wraps one "key": value pair in a scene with a single Holder, so a case holds only the part
    // that differs.
    const auto holder = [](const std::string& field) {
        return R"({"objects": [{"name": "H", "components": [{"type": "Holder", )" + field + "}]}]}";
    };
    struct Case {
        std::string field, message;
    };
    // The first count is 2^64 - 1, which a plain narrowing to 32 bits would turn into -1; the
    // second is 2^31, one more than an int32_t holds. 1e300 and -1e39 fit a double but not a
    // float, whose largest value is about 3.4e38. In the vector only the middle number is bad, so
    // checking the first alone would not do.
    const Case cases[] = {
        {R"("count": 18446744073709551615)", "Holder.count: expected a 32-bit integer"},
        {R"("count": 2147483648)", "Holder.count: expected a 32-bit integer"},
        {R"("speed": 1e300)", "Holder.speed: expected a number within range"},
        {R"("offset": [0, -1e39, 0])", "Holder.offset: expected a number within range"},
        {R"("label": 3)", "Holder.label: expected a text"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(refused(holder(c.field), c.message)) << c.field;
    // A position belongs to the object and not to a component, so the message names the object
    // where the others name type and field.
    EXPECT_TRUE(refused(R"({"objects": [{"name": "P", "position": [1e300, 0, 0]}]})",
                        "object 'P': position must be three numbers within range"));
    // The other side of the bounds: 2147483647 is the largest int32_t and -3e38 still fits a
    // float, so a check that is one too strict fails here.
    ASSERT_TRUE(loadSceneJson(holder(R"("count": 2147483647, "speed": -3e38)")));
    EXPECT_EQ(world().find("H")->getComponent<Holder>()->count, 2147483647);
}

TEST_F(SceneLimitsTest, TypeErrorsKeepFileObjectAndField) {
    // Ends in a comma so that it can be put in front of "objects". The cases add the opening brace
    // themselves.
    const std::string templ = R"("templates": {"t": {"components": [{"type": "Holder"}]}}, )";
    struct Case {
        std::string text, message;
    };
    // The first two put the fault inside an event entry of a Button, two lists below the object;
    // the other three put it in what an instance adds to its template. Those instances have
    // neither id nor name, so the message identifies them by their template.
    const Case cases[] = {
        {R"({"objects": [{"name": "B", "components": [{"type": "Button", "onClick": [
            {"target": null, "type": 5, "op": "Add"}]}]}]})",
         "hostile.json: object 'B', Button.onClick: event type must be a text"},
        {R"({"objects": [{"name": "B", "components": [{"type": "Button", "onClick": [
            {"target": null, "type": "Holder", "op": "x", "arg": 1}]}]}]})",
         "Button.onClick: event arg must be a text"},
        {"{" + templ + R"("objects": [{"template": "t", "fields": {"Holder": 3}}]})",
         "hostile.json: template 't' instance, fields.Holder must be an object of fields"},
        {"{" + templ + R"("objects": [{"template": "t", "fields": []}]})",
         "template 't' instance, fields must be an object of component types"},
        {"{" + templ + R"("objects": [{"template": "t", "children": 4}]})",
         "template 't' instance, children must be a list"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(refused(c.text, c.message)) << c.text;
}

TEST_F(SceneLimitsTest, UnreadableFilesAreRefusedNotThrown) {
    // A folder where the scene file or build.json should be.
    std::filesystem::create_directory(std::filesystem::path(dataDir()) / "folder.json");
    // Something has to be running, or the check that it survives the failed load would prove
    // nothing.
    ASSERT_TRUE(eng().scenes().loadNow("Running"));
    eng().scenes().addScene("Folder", relative("folder.json"));
    // A folder can exist and even be opened on some platforms, with the error coming only at the
    // read. The load has to end in false and a log line, not in an exception that would fail this
    // test.
    EXPECT_FALSE(eng().scenes().loadNow("Folder"));
    EXPECT_TRUE(logs().contains("folder.json cannot be read: not a regular file"));
    EXPECT_NE(world().find("Running"), nullptr);
    EXPECT_FALSE(eng().scenes().loadBuildSettings(relative("folder.json")));
    EXPECT_TRUE(logs().contains("build settings"));
    // "Running" and "Folder": a failed load does not take a scene off the list, and the failed
    // build settings did not replace it.
    EXPECT_EQ(eng().scenes().sceneCount(), 2);
}

}  // namespace

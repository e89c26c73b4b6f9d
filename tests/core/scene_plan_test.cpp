// Scene plans: a text compiled as it is read gives what parsing the whole document and
// compiling it gives, plan and errors alike.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "support/engine_fixture.h"

namespace {

class Marked : public engine::Behaviour {
public:
    engine::SceneObject* target = nullptr;
    int32_t count = 0;
};

class ScenePlanTest : public testing_support::EngineTest {
protected:
    ScenePlanTest() {
        eng()
            .registry()
            .component<Marked>("Marked")
            .field("target", &Marked::target)
            .field("count", &Marked::count);
    }

    // The plan, or the error, of a text read whole.
    std::string viaDocument(const std::string& text) {
        std::string error;
        nlohmann::json scene = engine::SceneLoader::parse(text, "t.json", error);
        if (scene.is_discarded()) return "unreadable: " + error;
        auto plan = engine::ScenePlan::compile(std::move(scene), "t.json", eng().registry(), error);
        return plan ? describe(*plan) : "error: " + error;
    }
    // The same, read as a stream.
    std::string viaStream(const std::string& text) {
        std::string error;
        bool unreadable = false;
        auto plan =
            engine::ScenePlan::compileText(text, "t.json", eng().registry(), error, unreadable);
        if (!plan) return (unreadable ? "unreadable: " : "error: ") + error;
        return describe(*plan);
    }

    static std::string describe(const engine::ScenePlan& plan) {
        std::string out;
        for (const auto& o : plan.objects()) {
            out += plan.text(o.name) + "<" + std::to_string(o.parent) + ">[";
            for (uint32_t c = 0; c < o.componentCount; ++c) {
                const auto& cp = plan.components()[o.firstComponent + c];
                for (uint32_t f = 0; f < cp.fieldCount; ++f) {
                    const auto& fv = plan.fields()[cp.firstField + f];
                    out += plan.text(fv.key) + "=" + fv.value.dump() + ";";
                }
            }
            out += "] ";
        }
        return out + "materials=" + plan.materials().dump();
    }
};

TEST_F(ScenePlanTest, AStreamedTextGivesTheSamePlanAndTheSameErrorAsTheWholeDocument) {
    const std::string tpl =
        R"("templates": {"t": {"name": "T", "components": [{"type": "Marked", "target": "m"}],
                                "children": [{"id": "m", "name": "M"}]}})";
    const char* texts[] = {
        // Templates before the objects (streamed entry by entry) and after them (held back).
        R"({"materials": [{"name": "red"}], )"
        "TPL"
        R"(, "objects": [{"id": "a", "template": "t", "fields": {"Marked": {"count": 2}}},
                         {"name": "B", "children": [{"name": "C"}]}]})",
        R"({"objects": [{"id": "a", "template": "t"}, {"name": "B"}], )"
        "TPL"
        "}",
        // A bad object early and a fault of shape later: the fault of shape is reported.
        R"({"objects": [{"name": "X", "position": [1]}, {"id": "d"}, {"id": "d"}]})",
        R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}, {"name": "Y"}]})",
        // A bad scene that is also broken text further on: the text is what is wrong.
        R"({"objects": [{"id": "d"}, {"id": "d"}, )",
        // Texts the stream leaves to the whole-document path.
        R"({"objects": [{"name": "First"}], "objects": [{"name": "Second"}]})",
        R"({"objects": {"name": "X"}})",
        R"([{"name": "X"}])",
        R"({"materials": []})",
        R"({"objects": [1]})",
        R"({"objects": [{"name": "]}{[\"", "components": [{"type": "Marked", "count": 1}]}]})",
    };
    for (std::string text : texts) {
        if (const size_t at = text.find("TPL"); at != std::string::npos) text.replace(at, 3, tpl);
        EXPECT_EQ(viaStream(text), viaDocument(text)) << text;
    }
    // Nesting beyond the bound is refused with the same words either way.
    const std::string deep = R"({"objects": [{"name": "X", "components": [{"type": "Marked", )"
                             R"("count": )" +
                             std::string(300, '[') + std::string(300, ']') + "}]}]}";
    EXPECT_EQ(viaStream(deep), viaDocument(deep));
    EXPECT_NE(viaStream(deep).find("nested deeper"), std::string::npos);
}

}  // namespace

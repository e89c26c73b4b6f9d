// Baked scene plans: stored and read back whole, used in place of the scene text only while
// they match it, and refused (with a warning, the text compiled instead) when they do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "engine/core/scene_plan_file.h"
#include "support/engine_fixture.h"

namespace {

using engine::ScenePlanFile;

// Its fields are an object reference, an integer and a list of floats, so a plan has to carry an
// id to resolve as well as plain values.
class Marked : public engine::Behaviour {
public:
    engine::SceneObject* target = nullptr;
    int32_t count = 0;
    std::vector<float> weights;
};

// Registered only by makeEngine(true). A plan baked there names a type that the fixture's own
// engine does not know.
class Extra : public engine::Behaviour {};

// A scene with what a plan keeps: materials, a template with an inner reference, children, a
// tag, transforms, an inactive object, a disabled component and negative and fractional values.
constexpr const char* kScene = R"({
  "materials": [{"name": "red", "color": [1, 0, 0, 1]}],
  "templates": {"post": {"name": "Post", "components": [{"type": "Marked", "target": "top"}],
                         "children": [{"id": "top", "name": "Top", "position": [0, 2.5, 0]}]}},
  "objects": [
    {"id": "a", "template": "post", "tag": "Cubes", "rotation": [0, -90, 0],
     "fields": {"Marked": {"count": -3}}},
    {"id": "b", "name": "B", "scale": [2, 2, 2], "active": false, "children": [
      {"name": "C", "components": [{"type": "Marked", "enabled": false, "target": "a",
                                    "count": 7, "weights": [0.25, 1e-3, 4000000000]}]}]}
  ]})";
// Its only root is "Other" where kScene has "Post" and "B", so the names load() returns tell which
// of the two was built.
constexpr const char* kOtherScene = R"({"objects": [{"name": "Other"}]})";

class ScenePlanFileTest : public ::testing::Test {
protected:
    // The scenes folder must exist before put() writes into it, and the engine before the capture
    // can attach to its log.
    ScenePlanFileTest() {
        std::filesystem::create_directories(assets_.path() + "/scenes");
        engine_ = makeEngine(false);
        logs_ = std::make_unique<testing_support::LogCapture>(engine_->log());
    }

    // Engines made here share the asset and data folders and differ only in whether "Extra" is
    // registered, so any difference between them comes from the registry.
    std::unique_ptr<engine::Engine> makeEngine(bool withExtra) {
        engine::EngineConfig config;
        config.assetDir = assets_.path();
        config.dataDir = data_.path();
        config.echoLogToStderr = false;
        auto e = std::make_unique<engine::Engine>(config);
        e->registry()
            .component<Marked>("Marked")
            .field("target", &Marked::target)
            .field("count", &Marked::count)
            .field("weights", &Marked::weights);
        if (withExtra) e->registry().component<Extra>("Extra");
        return e;
    }

    // Compiles in memory, without touching the file. The path is the one load() reads and serves
    // to name the text in messages.
    std::unique_ptr<engine::ScenePlan> compile(const std::string& text, engine::Engine& e) {
        std::string error;
        bool unreadable = false;
        auto plan =
            engine::ScenePlan::compileText(text, "scenes/t.json", e.registry(), error, unreadable);
        EXPECT_TRUE(plan) << error;
        return plan;
    }
    // The bytes of a plan compiled from `compiledFrom`, keyed as if from `keyedTo`.
    std::string bake(const std::string& compiledFrom, const std::string& keyedTo) {
        // The key is taken from a text of the caller's choice. Passing the same text twice gives a
        // plan that fits; passing two gives one that claims to belong to a text it was not
        // compiled from.
        return ScenePlanFile::write(*compile(compiledFrom, *engine_),
                                    ScenePlanFile::keyOf(keyedTo));
    }
    // Binary, so that no byte of a plan is translated as a line end. The temporary stream closes
    // with the statement, and a file already there is replaced.
    void put(const std::string& relative, const std::string& bytes) {
        std::ofstream(assets_.path() + "/" + relative, std::ios::binary) << bytes;
    }
    // Loads scenes/t.json as the game does; the names of the root objects built, or "failed".
    std::string load() {
        // Objects of an earlier call have to go first, since several tests call this in a row on
        // one engine.
        engine_->world().unloadScene();
        engine::SceneLoader loader(*engine_);
        if (!loader.read("scenes/t.json")) return "failed";
        loader.commit();
        std::string roots;
        // Children are left out: for kScene the result is "Post B", without "Top" and "C".
        for (engine::SceneObject* o : loader.objects())
            if (!o->parent()) roots += (roots.empty() ? "" : " ") + o->name();
        return roots;
    }

    // Members go in reverse order: the log capture before the engine whose log it was given, and
    // the engine before the folders it was pointed at.
    testing_support::TempDir assets_;
    testing_support::TempDir data_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<testing_support::LogCapture> logs_;
};

// A valid header again around a changed body, so the checks behind the checksum are reached.
std::string resealed(std::string bytes) {
    // The body starts at byte 48. The last 16 bytes of the header are its size, at 32, and its
    // hash, at 40.
    constexpr size_t kHeader = 48;
    const std::string_view body = std::string_view(bytes).substr(kHeader);
    const uint64_t size = body.size();
    const uint64_t hash = ScenePlanFile::hashOf(body);
    for (int i = 0; i < 8; ++i) {
        // Lowest byte first: a size of 0x0123 puts 0x23 at 32 and 0x01 at 33. Only header bytes
        // are written, so the hash taken above still fits the body.
        bytes[32 + static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
        bytes[40 + static_cast<size_t>(i)] = static_cast<char>(hash >> (8 * i));
    }
    return bytes;
}

TEST_F(ScenePlanFileTest, AReadPlanHoldsWhatWasWrittenAndBuildsAsTheTextDoes) {
    const auto plan = compile(kScene, *engine_);
    const ScenePlanFile::Key key = ScenePlanFile::keyOf(kScene);
    const std::string bytes = ScenePlanFile::write(*plan, key);
    std::string why;
    auto read = ScenePlanFile::read(bytes, key, "scenes/t.json", engine_->registry(), why);
    ASSERT_TRUE(read) << why;
    // Writing the read plan again compares it as a whole, including parts the checks below do not
    // look at.
    EXPECT_EQ(ScenePlanFile::write(*read, key), bytes) << "every part of the plan came back";

    engine::SceneLoader loader(*engine_);
    ASSERT_TRUE(loader.build(*read)) << "the plan builds without its text";
    loader.commit();
    engine::SceneObject* a = engine_->world().find("Post");
    // C is active itself but sits under the inactive B, so a search among active objects would
    // miss it.
    engine::SceneObject* c = engine_->world().findIncludingInactive("C");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->tag(), "Cubes");
    EXPECT_EQ(a->getComponent<Marked>()->target->name(), "Top") << "the copy's own id";
    EXPECT_EQ(a->getComponent<Marked>()->count, -3);
    const Marked* m = c->getComponent<Marked>();
    EXPECT_EQ(m->target, a);
    EXPECT_FALSE(m->enabled());
    // 4000000000 is written as an integer and is too large for an int32_t, yet a float holds it
    // exactly; it must not pass through a 32-bit integer on its way.
    EXPECT_EQ(m->weights, (std::vector<float>{0.25f, 1e-3f, 4e9f}));
    EXPECT_FALSE(c->activeInHierarchy()) << "under the inactive B";
}

TEST_F(ScenePlanFileTest, AMatchingBakedPlanIsBuiltInPlaceOfTheText) {
    put("scenes/t.json", kOtherScene);
    // The plan is built from one scene and keyed to the other on purpose. With an honest plan both
    // sources would give the same objects and nobody could tell which was used.
    put("scenes/t.plan", bake(kScene, kOtherScene));
    EXPECT_EQ(load(), "Post B") << "the plan's objects, not the text's";
    EXPECT_EQ(logs_->count("baked scene plan"), 0);
}

TEST_F(ScenePlanFileTest, ABakedPlanThatDoesNotFitIsRefusedAndTheTextCompiled) {
    const std::string good = bake(kScene, kScene);
    std::string flipped = good;
    // One bit in the middle of the file, well behind the header, so the header still looks right
    // and only the checksum can notice.
    flipped[good.size() / 2] ^= 0x20;
    std::string otherVersion = good;
    // Byte 8 is where the format version starts. The message must quote the 2, so the version is
    // judged before the rest is trusted.
    otherVersion[8] = 2;
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"stale: baked from an older text", bake(kScene, kOtherScene), "another version"},
        {"truncated", good.substr(0, good.size() - 9), "truncated"},
        {"a byte flipped", flipped, "checksum"},
        {"another format version", otherVersion, "format version 2"},
        {"empty", "", "truncated"},
        {"no plan at all", std::string(100, 'x'), "not a baked scene plan"},
    };
    put("scenes/t.json", kScene);
    // In each case the scene still loads from its text, with one warning that gives the reason;
    // two warnings or none fail as well.
    for (const auto& c : cases) {
        logs_->clear();
        put("scenes/t.plan", c.bytes);
        EXPECT_EQ(load(), "Post B") << c.name;
        EXPECT_EQ(logs_->count("baked scene plan"), 1) << c.name;
        EXPECT_EQ(logs_->count(c.why), 1) << c.name;
    }
    // A folder in the plan's place is refused the same way, and never blocks.
    std::filesystem::remove(assets_.path() + "/scenes/t.plan");
    // The file has to be removed first, because create_directory does not replace a file.
    std::filesystem::create_directory(assets_.path() + "/scenes/t.plan");
    logs_->clear();
    EXPECT_EQ(load(), "Post B");
    EXPECT_EQ(logs_->count("baked scene plan"), 1);
}

TEST_F(ScenePlanFileTest, APlanNamingATypeThisBuildLacksIsRefusedAndTheTextSaysWhy) {
    const std::string text = R"({"objects": [{"name": "X", "components": [{"type": "Extra"}]}]})";
    auto withExtra = makeEngine(true);
    // The key is that of the text on disk, so the plan passes as up to date and only the
    // unregistered type is left to refuse it.
    const std::string bytes =
        ScenePlanFile::write(*compile(text, *withExtra), ScenePlanFile::keyOf(text));
    put("scenes/t.json", text);
    put("scenes/t.plan", bytes);
    // Refusing the plan falls back to the text, which needs the same type and fails too. Both
    // messages are expected, one from each step.
    EXPECT_EQ(load(), "failed");
    EXPECT_EQ(logs_->count("'Extra', which this build does not register"), 1);
    EXPECT_EQ(logs_->count("unknown component type 'Extra'"), 1) << "the text's own error";
}

TEST_F(ScenePlanFileTest, NoChangedByteBehindAValidChecksumCrashesAReadOrABuild) {
    const auto plan = compile(kScene, *engine_);
    const ScenePlanFile::Key key = ScenePlanFile::keyOf(kScene);
    const std::string good = ScenePlanFile::write(*plan, key);
    int refused = 0;
    // Starts at the first byte of the body; resealed() rewrites size and hash, so the change gets
    // past the checksum.
    for (size_t at = 48; at < good.size(); ++at) {
        // The lowest bit, the highest bit and all bits: a byte 0x05 becomes 0x04, 0x85 and 0xfa.
        // This gives indices and counts that are off by one as well as wildly large ones.
        for (const unsigned char change : {0x01, 0x80, 0xff}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ change);
            std::string why;
            auto read = ScenePlanFile::read(resealed(bytes), key, "t", engine_->registry(), why);
            if (!read) {
                EXPECT_FALSE(why.empty()) << "byte " << at;
                ++refused;
                continue;
            }
            engine::SceneLoader loader(*engine_);
            // A changed plan may still be a valid one, so either outcome of the build is accepted.
            // Only a build that succeeded is committed.
            if (loader.build(*read)) loader.commit();
            // Clears the world after either outcome, so objects do not pile up over the many
            // rounds.
            engine_->world().unloadScene();
        }
    }
    // Guards the test itself: if read() accepted whatever it was given, the checks on refusals
    // above would never run.
    EXPECT_GT(refused, 0);
}

}  // namespace

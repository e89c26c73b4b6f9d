// Scene files, scene loading at the end of the frame, survivors and the single-instance pattern.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/ui/ui_widgets.h"
#include "support/engine_fixture.h"

using engine::Behaviour;
using engine::SceneObject;

namespace {

// A service that keeps one instance across scene loads, as the game's services do.
class LongLived : public Behaviour {
public:
    // Static, so it outlives the world of a single test; the fixture's destructor sets it back to
    // null.
    static inline LongLived* Instance = nullptr;
    // The first copy to wake takes the place and is marked to survive loads. A later one finds it
    // taken and destroys its own object, leaving Instance as it was.
    void awake() override {
        if (Instance && Instance != this) {
            world().destroy(object());
            return;
        }
        Instance = this;
        world().markSurvivesLoads(object());
    }
    // A duplicate is destroyed too, and without this check it would clear the pointer to the copy
    // that stays.
    void onDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

class Pointer : public Behaviour {
public:
    // Filled by the loader from an object id in the scene text, which makes it the means to check
    // where references land.
    SceneObject* target = nullptr;
    int32_t count = 0;
};

// Counts the objects alive when a copy of it wakes and when it goes.
class Census : public Behaviour {
public:
    // Static, because the numbers are read after the copy that recorded them is gone. A test has
    // to clear them before it starts.
    static inline std::vector<size_t> atAwake, atDestroy;
    void awake() override { atAwake.push_back(world().objectCount()); }
    void onDestroy() override { atDestroy.push_back(world().objectCount()); }
};

class SceneTest : public testing_support::EngineTest {
protected:
    SceneTest() {
        auto& r = eng().registry();
        r.component<LongLived>("LongLived");
        r.component<Pointer>("Pointer")
            .field("target", &Pointer::target)
            .field("count", &Pointer::count);
        // The order gives the build index: First is 0 and Second is 1, which the tests use.
        // "Missing" is listed like the others, so loading it gets past the name and fails at the
        // file.
        auto& s = eng().scenes();
        s.addScene("First", "../tests/core/fixtures/first.json");
        s.addScene("Second", "../tests/core/fixtures/second.json");
        s.addScene("Broken", "../tests/core/fixtures/broken.json");
        s.addScene("Missing", "../tests/core/fixtures/missing.json");
    }
    // Otherwise the next test's service would find a pointer into a world that no longer exists,
    // take itself for a duplicate and destroy itself.
    ~SceneTest() override { LongLived::Instance = nullptr; }
};

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(eng().scenes().loadNow("First"));
    eng().runFrame();
    LongLived* service = LongLived::Instance;
    ASSERT_NE(service, nullptr);
    // Unlike loadNow, this only asks for the load. The three checks up to the next frame hold it
    // to that.
    eng().scenes().loadScene("Second");
    EXPECT_EQ(eng().scenes().activeName(), "First") << "nothing changes before the frame ends";
    EXPECT_NE(world().find("Local"), nullptr);
    eng().runFrame();
    EXPECT_EQ(eng().scenes().activeName(), "Second");
    EXPECT_EQ(eng().scenes().activeBuildIndex(), 1);
    EXPECT_EQ(world().find("Local"), nullptr) << "the old scene's objects are gone";
    EXPECT_EQ(LongLived::Instance, service) << "the survivor is kept";
    EXPECT_TRUE(logs().contains("scene loaded: Second (build index 1)"));

    // Loading the first scene again makes a fresh copy, which destroys itself.
    eng().scenes().loadScene(0);
    // The load happens at the end of the first frame; the second leaves time for the duplicate,
    // which asked for its own destruction in awake, to be gone.
    eng().runFrames(2);
    int services = 0;
    // Counts over the whole world, since find would return one "Service" whether or not a second
    // exists. The comparison adds 1 or 0.
    world().forEachObject([&](SceneObject& o) { services += o.name() == "Service"; });
    EXPECT_EQ(services, 1);
    EXPECT_EQ(LongLived::Instance, service);
}

TEST_F(SceneTest, TemplatesGiveEachCopyItsOwnIds) {
    // The second load builds from the kept plan, whose references were resolved by the first:
    // they must land on the new copies.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "first load" : "rebuilt from the kept plan");
        ASSERT_TRUE(eng().scenes().loadNow("Second"));
        SceneObject* cp1 = world().find("Checkpoint");
        SceneObject* cp2 = world().find("Second");
        ASSERT_TRUE(cp1 && cp2);
        EXPECT_EQ(cp1->position(), engine::Vec3(1, 0, 0));
        EXPECT_TRUE(cp2->compareTag("Cubes"));
        Pointer* p1 = cp1->getComponent<Pointer>();
        Pointer* p2 = cp2->getComponent<Pointer>();
        // Stops the test here if there is no child, because the next lines index the list.
        ASSERT_EQ(cp1->children().size(), 1u);
        EXPECT_EQ(p1->target, cp1->children()[0]) << "a template copy refers to its own marker";
        EXPECT_EQ(p2->target, cp2->children()[0]);
        EXPECT_EQ(p1->count, 0);
        EXPECT_EQ(p2->count, 3) << "the instance's fields override the template's";
        // A reference from outside the template, by the instance's id, leads to the root of that
        // copy and not to its marker.
        EXPECT_EQ(world().find("Aim")->getComponent<Pointer>()->target, cp2);
        // In the second round this also shows that the first round's copies are gone; with them
        // the count would be higher.
        EXPECT_EQ(world().countWithTag("Cubes"), 2u);
    }
}

TEST_F(SceneTest, BrokenSceneNamesTheFaultAndLeavesTheOldSceneRunning) {
    ASSERT_TRUE(eng().scenes().loadNow("First"));
    eng().runFrame();
    eng().scenes().loadScene("Broken");
    eng().runFrame();
    EXPECT_EQ(eng().scenes().activeName(), "First");
    EXPECT_NE(world().find("Local"), nullptr);
    EXPECT_EQ(world().find("Fine"), nullptr) << "nothing of the broken scene remains";
    // The field name is misspelled in the fixture, and the message has to quote it as written
    // there, together with file, object and type.
    EXPECT_TRUE(logs().contains("broken.json: object 'Wrong', Pointer.cuont: unknown field"));
    EXPECT_FALSE(eng().scenes().loadNow("Missing"));
    EXPECT_TRUE(logs().contains("scene file not found"));
    // This name was never added, so the failure comes before any file is looked for and has a
    // message of its own, unlike "Missing" above.
    EXPECT_FALSE(eng().scenes().loadNow("Nowhere"));
    EXPECT_TRUE(logs().contains("no scene named 'Nowhere'"));
}

TEST_F(SceneTest, SceneErrorsTable) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text has one fault and the message expected for it. Only part of the log line is given,
    // since contains() looks for a piece of text.
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "object 'X': unknown component type 'Nope'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Pointer", "target": "ghost"}]}]})",
         "Pointer.target: no object with id 'ghost'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Pointer", "count": "two"}]}]})",
         "Pointer.count: expected a 32-bit integer"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "duplicate object id 'a'"},
        {R"({"objects": [{"template": "none"}]})", "unknown template 'none'"},
        {R"({"objects": [{"name": "X", "position": [1, 2]}]})", "position must be three numbers"},
        {R"({"objs": []})", "expected an object with an \"objects\" list"},
    };
    for (const auto& c : cases) {
        logs().clear();
        EXPECT_FALSE(loadSceneJson(c.json)) << c.json;
        EXPECT_TRUE(logs().contains(c.message)) << c.json;
        // No scene has loaded before, so the world must still be empty: an object created before
        // the fault was found would show up here.
        EXPECT_EQ(world().objectCount(), 0u) << c.json;
    }
}

TEST_F(SceneTest, AChangedSceneFileIsReadAgainOnTheNextLoad) {
    const std::filesystem::path file = std::filesystem::path(dataDir()) / "changing.json";
    // The file lies in the data folder, while scene paths start from the asset folder.
    const std::string relative =
        std::filesystem::relative(file, eng().assets().assetDir()).string();
    eng().scenes().addScene("Changing", relative);
    std::ofstream(file) << R"({"objects": [{"name": "Before"}]})";
    ASSERT_TRUE(eng().scenes().loadNow("Changing"));
    EXPECT_NE(world().find("Before"), nullptr);
    // Longer than the first text, so the two files differ in size even if both writes fall within
    // one tick of the file clock.
    std::ofstream(file) << R"({"objects": [{"name": "After, longer"}]})";
    ASSERT_TRUE(eng().scenes().loadNow("Changing"));
    EXPECT_EQ(world().find("Before"), nullptr);
    EXPECT_NE(world().find("After, longer"), nullptr);
    // Cut off after the opening bracket. The plan kept from the good text must not be used to
    // cover for it.
    std::ofstream(file) << R"({"objects": [)";
    EXPECT_FALSE(eng().scenes().loadNow("Changing"));
    EXPECT_TRUE(logs().contains("not valid JSON"));
    EXPECT_NE(world().find("After, longer"), nullptr) << "the running scene stays";
}

TEST_F(SceneTest, ALevelLoadedAgainNeverSharesTheWorldWithItsOldCopy) {
    const std::filesystem::path file = std::filesystem::path(dataDir()) / "again.json";
    const std::string relative =
        std::filesystem::relative(file, eng().assets().assetDir()).string();
    eng().scenes().addScene("Again", relative);
    eng().registry().component<Census>("Census");
    std::ofstream(file) << R"({"objects": [{"name": "A", "components": [{"type": "Census"}]},
                                          {"name": "B"}, {"name": "C"}]})";
    Census::atAwake.clear();
    Census::atDestroy.clear();
    ASSERT_TRUE(eng().scenes().loadNow("Again"));
    // The file is unchanged since the load above, which is the case where a kept plan could be
    // built at once, with the old objects still in the world.
    ASSERT_TRUE(eng().scenes().loadNow("Again"));  // the file built once: the old copy goes first
    // Two copies woke and only the first has gone. The sizes are asserted because the entries are
    // read by index below.
    ASSERT_EQ(Census::atAwake.size(), 2u);
    ASSERT_EQ(Census::atDestroy.size(), 1u);
    // The first copy woke with at most its own three objects around it. Had the second copy been
    // built before the first was destroyed, up to six would have been counted here.
    EXPECT_LE(Census::atDestroy[0], Census::atAwake[0]) << "the new copy was there already";
    // With three objects in the world now, the first awake must have counted three as well: A woke
    // only after B and C existed.
    EXPECT_EQ(world().objectCount(), Census::atAwake[0]);
}

TEST_F(SceneTest, EventListCallsInOrderAndSkipsMissingTargets) {
    // Notes each call in the order it arrives, so one comparison at the end covers order, argument
    // and the skipped entry.
    struct Counter : Behaviour {
        void Add() { calls.push_back("add"); }
        void Say(const std::string& s) { calls.push_back(s); }
        std::vector<std::string> calls;
    };
    // Events in a scene text name an op by its registered name; Add takes no argument and Say
    // takes the event's "arg" text.
    eng()
        .registry()
        .component<Counter>("Counter")
        .op("Add", &Counter::Add)
        .op("Say", &Counter::Say);
    ASSERT_TRUE(loadSceneJson(R"({"objects": [
        {"id": "c", "name": "C", "components": [{"type": "Counter"}]},
        {"id": "gone", "name": "Gone", "components": [{"type": "Counter"}]},
        {"id": "b", "name": "B", "components": [{"type": "Button", "onClick": [
            {"target": "c", "type": "Counter", "op": "Add"},
            {"target": "gone", "type": "Counter", "op": "Add"},
            {"target": "c", "type": "Counter", "op": "Say", "arg": "hello"}]}]}]})"));
    world().destroy(*world().find("Gone"));
    // The frame lets the destruction take effect before the click, so the second event meets a
    // target that is really gone.
    eng().runFrame();
    world().find("B")->getComponent<engine::Button>()->click();
    // "hello" stands behind the skipped event in the list, so its arrival shows that a missing
    // target does not end the run.
    EXPECT_EQ(world().find("C")->getComponent<Counter>()->calls,
              (std::vector<std::string>{"add", "hello"}));
    EXPECT_TRUE(logs().contains("event Counter.Add skipped: target 'Gone' is gone"));
}

}  // namespace

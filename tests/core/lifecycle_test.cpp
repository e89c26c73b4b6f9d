// Callback order, activation and destruction of components in the scene tree.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using engine::Behaviour;
using engine::SceneObject;

namespace {

// Checks the order of component callbacks, and what activation, destruction, copying and tag
// look-ups do in the scene tree. Tracer components write "label:callback" entries through this
// pointer into the list of the running test, which is then compared with the exact sequence
// expected. Waking and enabling happen as soon as an object is switched on, while start, update
// and late update wait for a frame. Removal waits for the end of a frame too, so tests run frames
// between a change and its check where that matters.
std::vector<std::string>* gTrace = nullptr;  // the test's trace, set per test

// Writes to gTrace without a null check, so it needs the test class below, which sets the pointer
// before any Tracer is made.
class Tracer : public Behaviour {
public:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        // Just the first update is noted, which keeps traces short, but the counter goes on rising
        // for tests that count frames.
        if (updates++ < 1) note("update");
    }
    void lateUpdate() override {
        if (lateUpdates++ < 1) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    // Not set yet while addComponent() runs, so tests that compare traces add the Tracer to an
    // inactive object, load it from scene data or clear the trace first.
    std::string label;
    int updates = 0;
    int lateUpdates = 0;

private:
    void note(const char* what) { gTrace->push_back(label + ":" + what); }
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    LifecycleTest() {
        gTrace = &trace;
        // Registering the type and its field lets scene JSON create Tracers and fill in the label
        // before awake, as the first test needs.
        eng().registry().component<Tracer>("Tracer").field("label", &Tracer::label);
    }
    ~LifecycleTest() override { gTrace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(LifecycleTest, LoadedSceneRunsEveryCreationStepBeforeAnyStart) {
    ASSERT_TRUE(loadSceneJson(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "Tracer", "label": "A"}]},
        {"id": "b", "name": "B", "components": [{"type": "Tracer", "label": "B"}],
         "children": [{"name": "C", "components": [{"type": "Tracer", "label": "C"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Tracer", "label": "Off"}]}
    ]})"));
    eng().runFrame();
    // Objects go parent before child in scene order, each awake directly followed by its enable;
    // then each step runs over all three before the next begins. "Off" is inactive and appears
    // nowhere.
    const std::vector<std::string> expected = {
        "A:awake", "A:enable", "B:awake",  "B:enable", "C:awake", "C:enable", "A:start", "B:start",
        "C:start", "A:update", "B:update", "C:update", "A:late",  "B:late",   "C:late"};
    EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, ActivationWakesOnceAndTogglesEnableCallbacks) {
    SceneObject& parent = world().createObject("Parent");
    SceneObject& child = world().createObject("Child", &parent);
    parent.setActive(false);
    child.addComponent<Tracer>().label = "T";
    EXPECT_TRUE(trace.empty()) << "nothing wakes under an inactive parent";
    parent.setActive(true);
    // Three switches before any frame: enable and disable run at once each time, awake just the
    // first time, and start waits for the frame below.
    parent.setActive(false);
    parent.setActive(true);
    eng().runFrame();
    const std::vector<std::string> expected = {"T:awake", "T:enable", "T:disable", "T:enable",
                                               "T:start", "T:update", "T:late"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(child.activeSelf() == false);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesUntilEnabled) {
    SceneObject& o = world().createObject("O");
    Tracer& t = o.addComponent<Tracer>();
    t.label = "T";
    t.setEnabled(false);
    eng().runFrames(3);
    EXPECT_EQ(t.updates, 0);
    t.setEnabled(true);
    eng().runFrames(3);
    EXPECT_EQ(t.updates, 3);
}

TEST_F(LifecycleTest, ObjectSwitchedOnDuringUpdateStartsBeforeItsFirstLateUpdate) {
    struct LateOnly : Behaviour {  // no start step of its own
        void lateUpdate() override { ++lateUpdates; }
        int lateUpdates = 0;
    };
    struct Switcher : Behaviour {
        void update() override {
            // Runs in each frame; setting an active object active again brings no second enable,
            // as the trace shows.
            if (target) target->setActive(true);
        }
        SceneObject* target = nullptr;
    };
    eng().registry().component<LateOnly>("LateOnly");
    eng().registry().component<Switcher>("Switcher");
    SceneObject& off = world().createObject("Off");
    off.setActive(false);
    off.addComponent<Tracer>().label = "T";
    LateOnly& late = off.addComponent<LateOnly>();
    world().createObject("Switch").addComponent<Switcher>().target = &off;
    eng().runFrame();
    // The first frame wakes and enables the object in the middle of its update pass. Start, update
    // and late update all wait for the next frame, and so does LateOnly's late update.
    EXPECT_EQ(trace, (std::vector<std::string>{"T:awake", "T:enable"}));
    EXPECT_EQ(late.lateUpdates, 0);
    eng().runFrame();
    EXPECT_EQ(trace,
              (std::vector<std::string>{"T:awake", "T:enable", "T:start", "T:update", "T:late"}));
    EXPECT_EQ(late.lateUpdates, 1);
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndTakesChildren) {
    SceneObject& parent = world().createObject("Parent");
    SceneObject& child = world().createObject("Child", &parent);
    parent.addComponent<Tracer>().label = "P";
    child.addComponent<Tracer>().label = "C";
    eng().runFrame();
    trace.clear();
    // Handles rather than pointers, because the objects are gone after the frame and a handle then
    // resolves to null.
    const engine::Handle ph = parent.handle(), ch = child.handle();
    world().destroy(parent);
    EXPECT_NE(world().resolveObject(ph), nullptr) << "still there until the frame ends";
    eng().runFrame();
    EXPECT_EQ(world().resolveObject(ph), nullptr);
    EXPECT_EQ(world().resolveObject(ch), nullptr);
    // Both disables come before the first destroy, with the parent before the child in each step.
    const std::vector<std::string> expected = {"P:disable", "C:disable", "P:destroy", "C:destroy"};
    EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    SceneObject& o = world().createObject("Effect");
    const engine::Handle h = o.handle();
    world().destroy(o, 1.0);
    eng().runFor(0.9);
    EXPECT_NE(world().resolveObject(h), nullptr);
    eng().runFor(0.2);
    EXPECT_EQ(world().resolveObject(h), nullptr);
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopies) {
    struct Linker : Behaviour {
        SceneObject* target = nullptr;
        int value = 0;
    };
    eng()
        .registry()
        .component<Linker>("Linker")
        .field("target", &Linker::target)
        .field("value", &Linker::value);
    SceneObject& outside = world().createObject("Outside");
    SceneObject& root = world().createObject("Root");
    SceneObject& inner = world().createObject("Inner", &root);
    Linker& a = root.addComponent<Linker>();
    // Points inside the tree to be copied, while b's target lies outside it; the two are treated
    // differently below.
    a.target = &inner;
    a.value = 7;
    Linker& b = inner.addComponent<Linker>();
    b.target = &outside;

    SceneObject& copy = world().instantiate(root, {1, 2, 3}, engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(copy.name(), "Root(Clone)");
    EXPECT_EQ(copy.position(), engine::Vec3(1, 2, 3));
    ASSERT_EQ(copy.children().size(), 1u);
    Linker* ca = copy.getComponent<Linker>();
    Linker* cb = copy.children()[0]->getComponent<Linker>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->target, copy.children()[0]) << "inner reference follows the copy";
    EXPECT_EQ(cb->target, &outside) << "outer reference stays";
}

TEST_F(LifecycleTest, TagLookupsSeeActiveObjectsOnlyInSceneOrder) {
    SceneObject& first = world().createObject("First");
    SceneObject& hidden = world().createObject("Hidden");
    SceneObject& parentOff = world().createObject("ParentOff");
    SceneObject& underOff = world().createObject("UnderOff", &parentOff);
    SceneObject& last = world().createObject("Last");
    // Tags are given in the reverse of creation order, so the expected result shows that look-ups
    // follow the scene and not the tagging.
    for (SceneObject* o : {&last, &underOff, &hidden, &first})
        o->setTag("Cubes");
    hidden.setActive(false);
    parentOff.setActive(false);
    std::vector<SceneObject*> found;
    world().findAllWithTag("Cubes", found);
    EXPECT_EQ(found, (std::vector<SceneObject*>{&first, &last}));
    EXPECT_EQ(world().findWithTag("Cubes"), &first);
    EXPECT_EQ(world().countWithTag("Cubes"), 2u);
    first.setTag("Untagged");
    EXPECT_EQ(world().findWithTag("Cubes"), &last);
    EXPECT_EQ(world().findWithTag("nothing"), nullptr);
}

// Look-ups between the changes: each answer must follow the change before it, not an earlier
// look-up's.
TEST_F(LifecycleTest, TagLookupsFollowEveryChangeSinceTheLastLookUp) {
    SceneObject& parent = world().createObject("Parent");
    SceneObject& child = world().createObject("Child", &parent);
    SceneObject& other = world().createObject("Other");
    child.setTag("Cubes");
    other.setTag("Cubes");
    // Asks in all three ways and checks that they agree: the count equals the list's size, and the
    // single look-up gives its first entry, or null if the list is empty.
    auto all = [&] {
        std::vector<SceneObject*> found;
        world().findAllWithTag("Cubes", found);
        EXPECT_EQ(found.size(), world().countWithTag("Cubes"));
        EXPECT_EQ(world().findWithTag("Cubes"), found.empty() ? nullptr : found.front());
        return found;
    };
    using Found = std::vector<SceneObject*>;
    EXPECT_EQ(all(), (Found{&child, &other}));
    parent.setActive(false);
    EXPECT_EQ(all(), (Found{&other})) << "a parent switched off hides its child";
    parent.setActive(true);
    EXPECT_EQ(all(), (Found{&child, &other}));
    SceneObject& late = world().createObject("Late");
    late.setTag("Cubes");
    EXPECT_EQ(all(), (Found{&child, &other, &late}));
    world().destroy(child);
    // Carries out the pending destruction without running a frame.
    world().processDestroys();
    EXPECT_EQ(all(), (Found{&other, &late}));
    other.setParent(&late);
    // Hides both remaining objects at once, as other is now a child of late.
    late.setActive(false);
    EXPECT_EQ(all(), (Found{})) << "re-parented under an object switched off";
}

}  // namespace

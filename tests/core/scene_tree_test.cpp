// The scene tree's cached world poses, its name and tag indexes, and dispatch lists that keep
// their order while objects come and go in large numbers.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using engine::Behaviour;
using engine::Mat4;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Checks what the engine remembers between changes against answers worked out separately: poses
// against a plain walk up the parents, look-ups and update order against lists written by hand.
// Destruction takes two calls, destroy and then processDestroys, before a look-up is checked.
// Steps within a test build on each other, so moving one alters what the later expectations mean.
class SceneTreeTest : public testing_support::EngineTest {};

// The world matrix computed from scratch, without any cache.
Mat4 worldFromLocals(const SceneObject& o) {
    const Mat4 local = glm::translate(Mat4(1.0f), o.localPosition()) *
                       glm::mat4_cast(o.localRotation()) * glm::scale(Mat4(1.0f), o.localScale());
    // The parent's matrix goes on the left, so a point passes through the object's own scale,
    // rotation and translation first and then up the chain; an object without a parent ends the
    // recursion.
    return o.parent() ? worldFromLocals(*o.parent()) * local : local;
}

void expectNear(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what;
}

TEST_F(SceneTreeTest, CachedWorldPoseFollowsEveryChangeInTheChain) {
    SceneObject& root = world().createObject("Root");
    SceneObject& mid = world().createObject("Mid", &root);
    SceneObject& leaf = world().createObject("Leaf", &mid);
    SceneObject& other = world().createObject("Other");
    other.setLocalPosition({0, 5, 0});
    other.setLocalEulerAngles({0, 90, 0});
    mid.setLocalPosition({1, 0, 0});
    leaf.setLocalPosition({0, 0, 2});

    // The changes pile up on the same objects in this order. The last entry relies on leaf hanging
    // directly under root by then, and writes twice with no read between, so the second write
    // meets a pose already out of date.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"root moved",
         [&] {
             root.setLocalPosition({3, 0, 0});
         }},
        {"root turned",
         [&] {
             root.setLocalEulerAngles({0, 45, 0});
         }},
        {"mid scaled",
         [&] {
             mid.setLocalScale({2, 2, 2});
         }},
        {"leaf placed in world",
         [&] {
             leaf.setPosition({7, 1, 7});
         }},
        {"mid moved under another parent", [&] { mid.setParent(&other, false); }},
        {"leaf re-parented keeping its pose", [&] { leaf.setParent(&root); }},
        {"root moved twice unread",
         [&] {
             root.setLocalPosition({0, 1, 0});
             root.setLocalPosition({0, 2, 0});
         }},
    };
    uint64_t version = leaf.poseVersion();
    Vec3 before = leaf.position();
    for (const auto& [what, change] : changes) {
        change();
        const Mat4 expected = worldFromLocals(leaf);
        const Vec3 now = leaf.position();
        expectNear(now, Vec3(expected[3]), what);
        expectNear(leaf.transformPoint({1, 0, 0}), Vec3(expected * engine::Vec4(1, 0, 0, 1)), what);
        expectNear(leaf.inverseTransformPoint(now), Vec3(0.0f), what);
        // Column 2 is the z axis and carries the chain's scale, for example a factor of 2 once mid
        // is scaled, so it is normalised before being compared with a direction.
        expectNear(leaf.forward(), glm::normalize(Vec3(expected[2])), what);
        const uint64_t v = leaf.poseVersion();
        // A new version is demanded when the position moved by more than 1e-5; a change that
        // leaves the position where it was passes either way.
        if (glm::distance(now, before) > 1e-5f) {
            EXPECT_NE(v, version) << what << ": a moved pose has a new version";
        }
        if (std::string(what) == "nothing") {
            EXPECT_EQ(v, version) << "a read changes nothing";
        }
        version = v;
        before = now;
    }
}

TEST_F(SceneTreeTest, NameLookupsFollowRenamesDestroysAndCopies) {
    SceneObject& first = world().createObject("Car");
    SceneObject& second = world().createObject("Car");
    SceneObject& truck = world().createObject("Truck");
    EXPECT_EQ(world().find("Car"), &first);
    first.setActive(false);
    EXPECT_EQ(world().find("Car"), &second) << "inactive objects are skipped";
    EXPECT_EQ(world().findIncludingInactive("Car"), &first);
    truck.setName("Car");
    second.setName("Van");
    EXPECT_EQ(world().find("Car"), &truck);
    // Switched on again, first would once more be the earliest active "Car", so truck wins the
    // look-up below because the destroyed object has left the index.
    first.setActive(true);
    world().destroy(first);
    world().processDestroys();
    EXPECT_EQ(world().find("Car"), &truck);
    EXPECT_EQ(world().find("Van"), &second);
    SceneObject& copy = world().instantiate(second);
    EXPECT_EQ(world().find("Van(Clone)"), &copy);
    EXPECT_EQ(world().find("Truck"), nullptr);
}

// Enough objects that removals squeeze the lists and indexes, not just leave holes.
TEST_F(SceneTreeTest, ManyRemovalsKeepScenesOrderInListsAndIndexes) {
    struct Counter : Behaviour {
        void update() override {
            ++updates;
            if (victims) {
                for (SceneObject* v : *victims)
                    v->setActive(false);
                victims = nullptr;
            }
            if (order) order->push_back(this);
        }
        int updates = 0;
        std::vector<SceneObject*>* victims = nullptr;  // switched off mid-pass
        std::vector<Counter*>* order = nullptr;        // where update calls are noted
    };
    eng().registry().component<Counter>("Counter");
    std::vector<SceneObject*> objects;
    std::vector<Counter*> counters;
    for (int i = 0; i < 100; ++i) {
        SceneObject& o = world().createObject("N" + std::to_string(i % 3));
        o.setTag("Crowd");
        counters.push_back(&o.addComponent<Counter>());
        objects.push_back(&o);
    }
    eng().runFrame();
    // The first object switches off the 80 after it, in the middle of the Update pass.
    std::vector<SceneObject*> victims(objects.begin() + 10, objects.begin() + 90);
    counters[0]->victims = &victims;
    eng().runFrame();
    // Objects 10 to 89 stay at 1 because they are switched off before their turn in the second
    // pass; the other 20 reach 2.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(counters[i]->updates, (i >= 10 && i < 90) ? 1 : 2) << i;

    // Destroy most of the rest, switch some back on, and check every look-up and the order.
    for (int i = 0; i < 100; ++i)
        if (i % 10 != 0 && (i < 10 || i >= 90)) world().destroy(*objects[i]);
    // Objects 1 to 9 and 91 to 99 go here, so their stored pointers must not be followed again.
    // The loops below touch multiples of ten and 50 to 59, none of them destroyed.
    world().processDestroys();
    for (int i = 50; i < 60; ++i)
        objects[i]->setActive(true);
    std::vector<Counter*> order;
    // Counters 10 to 40 and 60 to 80 get the recorder although they are still switched off; an
    // update from one of them would add an entry and fail the comparison.
    for (int i = 0; i < 100; i += 10)
        counters[i]->order = &order;
    for (int i = 50; i < 60; ++i)
        counters[i]->order = &order;
    eng().runFrame();
    eng().runFrame();
    order.clear();
    eng().runFrame();
    std::vector<Counter*> expected;
    for (int i : {0, 90})
        expected.push_back(counters[i]);
    for (int i = 50; i < 60; ++i)
        expected.push_back(counters[i]);  // switched back on: at the end of the list
    EXPECT_EQ(order, expected);

    std::vector<SceneObject*> crowd;
    world().findAllWithTag("Crowd", crowd);
    // The 70 crowd members still switched off are left out. The rest stand in creation order, so
    // 90 comes last here although it updates before 50.
    std::vector<SceneObject*> live{objects[0]};
    for (int i = 50; i < 60; ++i)
        live.push_back(objects[i]);
    live.push_back(objects[90]);
    EXPECT_EQ(crowd, live) << "scene order, not switch-on order";
    EXPECT_EQ(world().find("N0"), objects[0]);
    // 50 % 3 is 2, and the earlier N2 objects are out of the running: 2, 5 and 8 were destroyed,
    // 11 to 47 are inactive.
    EXPECT_EQ(world().find("N2"), objects[50]);
    objects[0]->setTag("Untagged");
    objects[0]->setTag("Crowd");
    EXPECT_EQ(world().findWithTag("Crowd"), objects[0]) << "a retag goes back in scene order";
}

}  // namespace

// Trigger reports: the enter / stay / exit sequence, both sides, the body's object, and what
// deactivating or destroying an object inside a volume sends.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collider.h"
#include "physics_fixture.h"

namespace {

using namespace engine;

struct Recorder : Component {
    void onTriggerEnter(Collider& c) override {
        events->push_back(tag + " enter " + c.object().name());
    }
    void onTriggerStay(Collider& c) override {
        events->push_back(tag + " stay " + c.object().name());
    }
    void onTriggerExit(Collider& c) override {
        events->push_back(tag + " exit " + c.object().name());
    }
    std::vector<std::string>* events = nullptr;
    std::string tag;
};

class TriggerTest : public physics_test::PhysicsTest {
protected:
    Recorder& record(SceneObject& o, const std::string& tag) {
        auto& r = o.addComponent<Recorder>();
        r.events = &events;
        r.tag = tag;
        return r;
    }
    // The reports with repeats in a row folded into one.
    std::vector<std::string> squash() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (out.empty() || out.back() != e) out.push_back(e);
        return out;
    }
    std::vector<std::string> events;
};

TEST_F(TriggerTest, BodyDrivingThroughABoxEntersStaysEachStepAndExits) {
    SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& car = box("car", {-5, 0, 0}, {1, 1, 1});
    Rigidbody& rb = body(car, 1.0f, false);
    record(zone, "zone");
    record(car, "car");
    eng().runFrame();
    rb.setVelocity({5, 0, 0});
    steps(150);  // 3 s at 5 m/s: from x = -5 through the box to x = 10

    ASSERT_GE(events.size(), 6u);
    // Enter on both sides (the trigger's side first), a stay per step on each, then exit.
    EXPECT_EQ(events[0], "zone enter car");
    EXPECT_EQ(events[1], "car enter zone");
    EXPECT_EQ(events[events.size() - 2], "zone exit car");
    EXPECT_EQ(events.back(), "car exit zone");
    for (size_t i = 2; i + 2 < events.size(); ++i)
        EXPECT_EQ(events[i], i % 2 == 0 ? "zone stay car" : "car stay zone") << i;
    // The overlap lasts (2 + 1) m at 5 m/s = 0.6 s = 30 steps.
    const auto stays = std::count(events.begin(), events.end(), "zone stay car");
    EXPECT_NEAR(static_cast<double>(stays), 29.0, 2.0);
}

TEST_F(TriggerTest, KinematicBodyMovedStepByStepEntersAndExitsWhereTheShapesMeet) {
    // Its broadphase box is kept loose; the reports must still follow the shapes.
    SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject& car = box("car", {-4, 0, 0}, {1, 1, 1});
    body(car, 1.0f, false).isKinematic = true;
    record(zone, "zone");
    std::vector<float> enters, exits;
    for (int i = 0; i < 80; ++i) {
        car.setPosition({-4.0f + 0.1f * static_cast<float>(i), 0, 0});
        const size_t before = events.size();
        steps(1);
        for (size_t e = before; e < events.size(); ++e) {
            if (events[e] == "zone enter car") enters.push_back(car.position().x);
            if (events[e] == "zone exit car") exits.push_back(car.position().x);
        }
    }
    // The boxes overlap while the car's centre is within 1.5 of the zone's.
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(enters[0], -1.5f, 0.15f);
    EXPECT_NEAR(exits[0], 1.5f, 0.15f);
}

// Neither side moving for many steps (a far follower between its steps) keeps the pair
// reporting stay; then moving either side out of the other ends it on that very step.
TEST_F(TriggerTest, KinematicBodyAtRestInAZoneStaysUntilEitherSideMovesOut) {
    enum Mover { kBody, kZone };
    for (Mover mover : {kBody, kZone}) {
        events.clear();
        SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
        SceneObject& car = box("car", {0.4f, 0, 0}, {1, 1, 1});
        body(car, 1.0f, false).isKinematic = true;
        record(zone, "zone");
        steps(1);
        car.setPosition({0.5f, 0, 0});  // moved once inside, then left alone
        steps(20);
        ASSERT_EQ(squash(), (std::vector<std::string>{"zone enter car", "zone stay car"})) << mover;
        EXPECT_EQ(std::count(events.begin(), events.end(), "zone stay car"), 20) << mover;
        events.clear();
        if (mover == kBody)
            car.setPosition({3.0f, 0, 0});
        else
            zone.setPosition({-3.0f, 0, 0});
        steps(1);
        EXPECT_EQ(events, (std::vector<std::string>{"zone exit car"})) << mover;
        world().destroy(zone);
        world().destroy(car);
        eng().runFrame();
    }
}

// A kinematic body driving over a trigger that no behaviour on either side hears (a follower on
// a street's strip) is left out of the narrow phase; a listener added on either side while it
// stands inside hears it enter on the next step, then stay, then leave.
TEST_F(TriggerTest, AnUnheardTriggerPairReportsOnceEitherSideGainsAListener) {
    enum Listener { kOnZone, kOnBody };
    for (Listener listener : {kOnZone, kOnBody}) {
        events.clear();
        SceneObject& zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
        SceneObject& car = box("car", {-4, 0, 0}, {1, 1, 1});
        body(car, 1.0f, false).isKinematic = true;
        for (int i = 0; i <= 40; ++i) {  // into the zone's middle, nobody listening
            car.setPosition({-4.0f + 0.1f * static_cast<float>(i), 0, 0});
            steps(1);
        }
        EXPECT_TRUE(events.empty());
        if (listener == kOnZone)
            record(zone, "zone");
        else
            record(car, "car");
        const std::string who = listener == kOnZone ? "zone" : "car";
        const std::string seen = listener == kOnZone ? "car" : "zone";
        car.setPosition({0.1f, 0, 0});
        steps(2);
        car.setPosition({3.0f, 0, 0});
        steps(1);
        EXPECT_EQ(events, (std::vector<std::string>{who + " enter " + seen, who + " stay " + seen,
                                                    who + " exit " + seen}))
            << listener;
        world().destroy(zone);
        world().destroy(car);
        eng().runFrame();
    }
}

TEST_F(TriggerTest, ColliderOnAChildReportsToTheBodysObjectToo) {
    SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject& car = world().createObject("car");
    body(car, 1.0f, false);
    SceneObject& wheel = world().createObject("wheel", &car);
    wheel.addComponent<BoxCollider>();
    record(car, "car");
    record(wheel, "wheel");
    record(zone, "zone");
    steps(2);
    EXPECT_EQ(events,
              (std::vector<std::string>{"zone enter wheel", "wheel enter zone", "car enter zone",
                                        "zone stay wheel", "wheel stay zone", "car stay zone"}));
}

TEST_F(TriggerTest, DeactivatingInsideSendsNoExitAndReactivatingEntersAgain) {
    SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject& car = box("car", {0, 0, 0}, {1, 1, 1});
    body(car, 1.0f, false);
    record(zone, "zone");
    steps(3);
    car.setActive(false);
    steps(3);
    car.setActive(true);
    steps(1);
    EXPECT_EQ(squash(),
              (std::vector<std::string>{"zone enter car", "zone stay car", "zone enter car"}));
}

// Switching a collider's object off and on again puts it back into physics: the trigger
// zone and the wall are seen by ray casts again, and the zone reports the car that sits in
// it with a fresh enter. Each round trip is done twice, so a stale state cannot hide.
TEST_F(TriggerTest, ObjectsSwitchedOffAndOnAgainRejoinRayCastsAndTriggers) {
    SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject& wall = box("wall", {0, 0, 10}, {2, 2, 2});
    SceneObject& car = box("car", {0, 0, 0}, {1, 1, 1});
    body(car, 1.0f, false);
    record(zone, "zone");
    auto firstHit = [&](bool triggers) -> std::string {
        RaycastHit hit;
        return physics().raycast({0, 0, -20}, {0, 0, 1}, 50.0f, hit, triggers)
                   ? hit.object()->name()
                   : "nothing";
    };
    steps(2);
    for (int round = 0; round < 2; ++round) {
        zone.setActive(false);
        wall.setActive(false);
        steps(2);
        EXPECT_EQ(firstHit(true), "car") << round;
        events.clear();
        zone.setActive(true);
        wall.setActive(true);
        steps(2);
        EXPECT_EQ(firstHit(true), "zone") << round;
        EXPECT_EQ(firstHit(false), "car") << round;
        car.setActive(false);
        EXPECT_EQ(firstHit(false), "wall") << round;
        car.setActive(true);
        steps(1);
        EXPECT_EQ(squash(),
                  (std::vector<std::string>{"zone enter car", "zone stay car", "zone enter car"}))
            << round;
    }
}

TEST_F(TriggerTest, DestroyingInsideSendsExitToTheOtherSide) {
    SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject& car = box("car", {0, 0, 0}, {1, 1, 1});
    body(car, 1.0f, false);
    record(zone, "zone");
    steps(2);
    world().destroy(car);
    eng().runFrame();
    steps(2);
    EXPECT_EQ(squash(),
              (std::vector<std::string>{"zone enter car", "zone stay car", "zone exit car"}));
}

// A callback that switches its own object off stops the rest of that step's reports for it.
struct SwitchOff : Component {
    void onTriggerEnter(Collider&) override { object().setActive(false); }
};

TEST_F(TriggerTest, ReportsForAColliderSwitchedOffInTheSameStepAreDropped) {
    SceneObject& checkpoint = box("checkpoint", {0, 0, 0}, {4, 4, 4}, true);
    checkpoint.addComponent<SwitchOff>();
    SceneObject& car = box("car", {0, 0, 0}, {1, 1, 1});
    body(car, 1.0f, false);
    record(car, "car");
    steps(3);
    EXPECT_FALSE(checkpoint.activeSelf());
    EXPECT_TRUE(events.empty());  // the trigger's side went first and switched itself off
}

TEST_F(TriggerTest, StaticCollidersAloneNeverReport) {
    SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    box("wall", {0, 0, 0}, {1, 1, 1});
    record(zone, "zone");
    steps(3);
    EXPECT_TRUE(events.empty());
}

}  // namespace

// Traffic, pedestrians and the navigation-mesh car: sensing, stops and horns, boosts, the
// waypoint loop, and the car's destination order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/simulation_detail.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/level/AICarMove.h"
#include "game/level/PAthFollow.h"
#include "level/level_test.h"

namespace level_test {
namespace {

using engine::Vec3;

json solid(const std::string& id, json position, const std::string& tag = "Untagged") {
    return object(id, {{"tag", tag},
                       {"position", position},
                       {"components", {component("BoxCollider", {{"size", {2, 2, 2}}})}}});
}

// A follower at the origin facing +z on a two-point loop far ahead, with its horn and animator
// (and `body`, more components of its own, in front of them).
json followerScene(json follower, json extra = json::array(), json body = json::array()) {
    json objects = {object("wp0", {{"position", {0, 3, 200}}}),
                    object("wp1", {{"position", {0, 0, -200}}})};
    follower["wayPointList"] = {"wp0", "wp1"};
    body.push_back(component("AudioSource"));
    body.push_back(component("Animator"));
    body.push_back(component("PAthFollow", follower));
    objects.push_back(object("follower", {{"components", body}}));
    for (auto& o : extra)
        objects.push_back(o);
    return {{"objects", objects}};
}

class Follower : public LevelTest {
protected:
    game::PAthFollow& follower() { return comp<game::PAthFollow>("follower"); }
    long horns() {
        const auto played = playedClips();
        return std::count(played.begin(), played.end(), "follower");
    }
    // Runs `frames` frames, calling `atStep` in each one in which the object "far" moved (one
    // of its steps) with the frame and where it stands; returns how many steps it took.
    int watchFarSteps(int frames, const std::function<void(int, const Vec3&)>& atStep) {
        Vec3 before = obj("far").position();
        int steps = 0;
        for (int frame = 0; frame < frames; ++frame) {
            eng().runFrame();
            const Vec3 now = obj("far").position();
            if (now == before) continue;
            before = now;
            ++steps;
            atStep(frame, now);
        }
        return steps;
    }
    // Runs until the follower has been stopped `n` more times (it is held right after each).
    void runStops(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(eng().runUntil([&] { return follower().nowMove; }, 2.0));
            ASSERT_TRUE(eng().runUntil([&] { return !follower().nowMove; }, 2.0));
        }
    }
};

TEST_F(Follower, VehicleAheadHoldsItHalfASecondAndTheHornSoundsOnTwoStopsOfThree) {
    ASSERT_TRUE(load(followerScene(json::object(), {solid("truck", {0, 0.5, 5}, "traffic")})));
    eng().runFrame();
    EXPECT_FALSE(follower().nowMove);
    EXPECT_EQ(follower().hornCount(), 1);
    EXPECT_EQ(horns(), 0);  // the first stop is silent
    eng().runFor(0.45);
    EXPECT_FALSE(follower().nowMove);           // still within the half second
    const long hornsAfter[] = {1, 2, 2, 3, 4};  // stops 2, 3 sound, 4 silent, 5, 6 sound
    for (long expected : hornsAfter) {
        runStops(1);
        EXPECT_EQ(horns(), expected);
    }
    EXPECT_NEAR(obj("follower").position().z, 0.0f, 0.1f);  // never drove on
}

TEST_F(Follower, WhatStopsItAndWhatDoesNotByRangeTagAndCover) {
    struct Case {
        const char* what;
        float range;
        json others;
        bool stops;
    };
    const Case cases[] = {
        {"the player ahead", 10, {solid("car", {0, 0.5, 8}, "Player")}, true},
        {"an untagged wall ahead", 10, {solid("wall", {0, 0.5, 5})}, false},
        {"a wall hides the truck",
         10,
         {solid("wall", {0, 0.5, 4}), solid("truck", {0, 0.5, 8}, "traffic")},
         false},
        {"range 3 senses nothing", 3, {solid("truck", {0, 0.5, 2}, "traffic")}, false},
        {"range 10: no side rays", 10, {solid("truck", {3, 0.5, 0}, "traffic")}, false},
        {"range 30: right ray of 5", 30, {solid("truck", {4.5, 0.5, 0}, "traffic")}, true},
        {"range 30: left ray of 5", 30, {solid("truck", {-4.5, 0.5, 0}, "traffic")}, true},
        {"range 30: beyond 5 to the side", 30, {solid("truck", {7, 0.5, 0}, "traffic")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(followerScene({{"distanceToTruck", c.range}}, c.others)));
        eng().runFrame();
        EXPECT_EQ(!follower().nowMove, c.stops);
    }
}

// A traffic car's body, 2 m wide: ahead it looks along its whole width.
json carBody() {
    return component("BoxCollider", {{"size", {2, 1.3, 4.4}}, {"center", {0, 1, 0}}});
}

TEST_F(Follower, SeesAVehicleAnywhereAcrossItsOwnWidthUnlessAColliderHidesIt) {
    struct Case {
        const char* what;
        json others;
        bool stops;
    };
    // The 2 m boxes stand 6 m ahead, their middles this far to the side.
    const Case cases[] = {
        {"straight ahead", {solid("car", {0, 0.5, 6}, "Player")}, true},
        {"half in the lane, right", {solid("car", {1.5, 0.5, 6}, "Player")}, true},
        {"half in the lane, left", {solid("car", {-1.5, 0.5, 6}, "traffic")}, true},
        {"a hand's breadth in", {solid("car", {1.9, 0.5, 6}, "Player")}, true},
        {"just clear of the lane", {solid("car", {2.1, 0.5, 6}, "Player")}, false},
        {"beyond the range", {solid("car", {1.5, 0.5, 11.5}, "Player")}, false},
        {"a wall hides the one half in",
         {solid("wall", {1.5, 0.5, 3}), solid("car", {1.5, 0.5, 7}, "Player")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(followerScene({{"speed", 0}}, c.others, {carBody()})));
        eng().runFrame();
        EXPECT_EQ(!follower().nowMove, c.stops);
    }
}

// A hill climbing 0.3 m per metre towards +z, 0 m high at the origin.
json hillUpTowardsPlusZ() {
    return object(
        "hill",
        {{"position", {-50, -15, -50}},
         {"components",
          {component("TerrainCollider",
                     {{"resolution", 2}, {"size", {100, 30, 100}}, {"heights", {0, 0, 1, 1}}})}}});
}

TEST_F(Follower, OnASlopeItsBodyAndItsRaysLieAlongTheStreet) {
    // A truck 8 m up or down the street: a level ray would hit the hill before it, or pass
    // over it.
    const json hill = hillUpTowardsPlusZ();
    struct Case {
        const char* what;
        float slopeSpan;
        bool uphill;
        bool stops;
    };
    const Case cases[] = {
        {"uphill", 1.5f, true, true},
        {"downhill", 1.5f, false, true},
        {"uphill, kept upright", 0.0f, true, false},
        {"downhill, kept upright", 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float z = c.uphill ? 8.0f : -8.0f;
        json truck = solid("truck", {0, 0.3f * z + 1.0f, z}, "traffic");
        json scene = followerScene(
            {{"speed", 0}, {"height", 1.2}, {"currentWayPoint", c.uphill ? 0 : 1}}, {hill, truck},
            {carBody(), component("GroundFollow", {{"slopeSpan", c.slopeSpan}})});
        scene["objects"][2]["rotation"] = {0, c.uphill ? 0 : 180, 0};
        ASSERT_TRUE(load(scene));
        eng().runFor(0.1);
        const Vec3 forward = obj("follower").forward();
        EXPECT_NEAR(forward.y / std::hypot(forward.x, forward.z),
                    c.slopeSpan > 0 ? (c.uphill ? 0.3f : -0.3f) : 0.0f, 1e-3);
        EXPECT_EQ(!follower().nowMove, c.stops);
    }
}

TEST_F(Follower, TurningOnASlopeKeepsItsPitchAndSteersByHeadingAlone) {
    const json hill = hillUpTowardsPlusZ();
    // Facing up the hill, heading for a waypoint across it (+x): a quarter turn.
    json scene = followerScene({{"distanceToTruck", 0}}, {hill},
                               {component("GroundFollow", {{"slopeSpan", 1.5}})});
    scene["objects"][0]["position"] = {40, 0, 0};
    ASSERT_TRUE(load(scene));
    eng().runFrame();
    EXPECT_NEAR(obj("follower").forward().y, 0.3f / std::hypot(1.0f, 0.3f), 5e-3);
    // At 4 rad/s a quarter turn takes under half a second; then it runs across the grade.
    eng().runFor(0.6);
    const Vec3 forward = obj("follower").forward();
    EXPECT_GT(forward.x, 0.99f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3);
    EXPECT_NEAR(glm::dot(obj("follower").up(), engine::kUp), 1.0f, 1e-3);  // never rolled
}

TEST_F(Follower, AVehicleThatComesIntoTheWayLaterStopsItAsSoonAsARayWouldMeetIt) {
    // The follower skips rays that cross no vehicle's box: boxes must follow what changes.
    struct Case {
        const char* what;
        json truck;
        std::function<void(engine::SceneObject&)> change;
    };
    json kinematic = solid("truck", {30, 0.5, 5}, "traffic");
    kinematic["components"].push_back(
        component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
    json wide =
        object("truck", {{"tag", "traffic"},
                         {"position", {0, 0.5, 300}},
                         {"components", {component("BoxCollider", {{"size", {600, 2, 2}}})}}});
    const Case cases[] = {
        {"switched on ahead", solid("truck", {0, 0.5, 5}, "traffic"),
         [](engine::SceneObject& t) { t.setActive(true); }},
        {"a wall ahead tagged traffic", solid("truck", {0, 0.5, 5}),
         [](engine::SceneObject& t) { t.setTag("traffic"); }},
        {"moved into the way", solid("truck", {30, 0.5, 5}, "traffic"),
         [](engine::SceneObject& t) {
             t.setPosition({0, 0.5, 5});
         }},
        {"a kinematic body moved into the way", kinematic,
         [](engine::SceneObject& t) {
             t.setPosition({0, 0.5, 5});
         }},
        {"a box wider than the grid moved near", wide,
         [](engine::SceneObject& t) {
             t.setPosition({0, 0.5, 6});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(followerScene({{"speed", 0}}, {c.truck})));
        if (std::string(c.what) == "switched on ahead") obj("truck").setActive(false);
        eng().runFor(0.2);
        ASSERT_TRUE(follower().nowMove);
        c.change(obj("truck"));
        EXPECT_TRUE(eng().runUntil([&] { return !follower().nowMove; }, 0.1));
    }
}

TEST_F(Follower, VehicleBehindDoublesTheSpeedOnceFor4Point2Seconds) {
    ASSERT_TRUE(load(followerScene(json::object(), {solid("truck", {0, 0.5, -7}, "traffic")})));
    eng().runFrame();
    EXPECT_FLOAT_EQ(follower().speed, 8.0f);
    EXPECT_TRUE(follower().boosted());
    eng().runFor(1.0);
    EXPECT_FLOAT_EQ(follower().speed, 8.0f);  // a vehicle still behind does not double it again
    follower().speed = 6.0f;                  // changed meanwhile: the boost ends at the old 4
    obj("truck").setActive(false);
    eng().runFor(3.3);
    EXPECT_FALSE(follower().boosted());
    EXPECT_FLOAT_EQ(follower().speed, 4.0f);
}

TEST_F(Follower, LoopsBackToTheFirstWaypointLevellingEachOneItPasses) {
    json scene = {{"objects",
                   {object("a", {{"position", {0, 5, 4}}}), object("b", {{"position", {4, -3, 4}}}),
                    object("ped", {{"position", {0, 1, 0}},
                                   {"components",
                                    {component("AudioSource"), component("Animator"),
                                     component("PAthFollow", {{"wayPointList", {"a", "b"}},
                                                              {"walkMan", true},
                                                              {"distanceToTruck", 0}})}}})}}};
    ASSERT_TRUE(load(scene));
    eng().runFrame();
    EXPECT_TRUE(comp<engine::Animator>("ped").getBool("walk"));
    auto& ped = comp<game::PAthFollow>("ped");
    EXPECT_EQ(ped.target(), &obj("a"));
    EXPECT_FLOAT_EQ(obj("a").position().y, 1.0f);  // moved to the walker's height at once
    ASSERT_TRUE(eng().runUntil([&] { return ped.currentWayPoint == 1; }, 3.0));
    EXPECT_NEAR(obj("ped").position().z, 4.0f, 1e-4);
    ASSERT_TRUE(eng().runUntil([&] { return ped.currentWayPoint == 0; }, 3.0));
    EXPECT_EQ(ped.target(), &obj("a"));  // after the last comes the first
    EXPECT_FLOAT_EQ(obj("b").position().y, 1.0f);
    // Turning at 4 rad/s, it faces the way back towards "a" (−x) within a second.
    eng().runFor(1.0);
    EXPECT_LT(obj("ped").forward().x, -0.9f);
}

TEST_F(Follower, AnEmptyLoopLeavesItStandingWhileSensingStillRuns) {
    json scene = followerScene(json::object(), {solid("truck", {0, 0.5, 5}, "traffic")});
    scene["objects"][2]["components"][2]["wayPointList"] = json::array();
    ASSERT_TRUE(load(scene));
    eng().runFor(1.0);
    EXPECT_EQ(obj("follower").position(), Vec3(0.0f));
    EXPECT_GE(follower().hornCount(), 2);
}

// Two followers on the same loop shape: one beside the player's vehicle, stepped every frame,
// and one 600 m away, stepped every 16th frame. At each of its steps the far one stands where
// the near one stands (offset by the 600 m), on the loop's lines, and it reaches the same
// waypoints: no corner cut, no ground lost at the waypoints.
TEST_F(Follower, AFarFollowerWalksTheSameLoopAsOneSteppedEveryFrame) {
    engine::installSimulationDetail(eng()).addFocusTag("Player");
    // A lane out and back with a half circle of 3.5 m at each end, as the town's loops run.
    std::vector<Vec3> loop;
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k <= 6; ++k) {
            const float a = 3.14159265f * static_cast<float>(k) / 6.0f;
            const float side = end == 0 ? 1.0f : -1.0f;
            loop.push_back({side * 3.5f * std::cos(a), 0.0f,
                            (end == 0 ? 20.0f : -20.0f) + side * 3.5f * std::sin(a)});
        }
    const Vec3 offset{600.0f, 0.0f, 0.0f};
    json objects = {object("player", {{"tag", "Player"}})};
    for (const char* name : {"near", "far"}) {
        const Vec3 shift = std::string(name) == "far" ? offset : Vec3(0.0f);
        json list = json::array();
        for (size_t i = 0; i < loop.size(); ++i) {
            const std::string id = std::string(name) + std::to_string(i);
            const Vec3 p = loop[i] + shift;
            objects.push_back(object(id, {{"position", {p.x, p.y, p.z}}}));
            list.push_back(id);
        }
        const Vec3 start = loop[0] + shift;
        objects.push_back(object(name, {{"position", {start.x, 0, start.z}},
                                        {"components",
                                         {component("AudioSource"), component("Animator"),
                                          component("PAthFollow", {{"wayPointList", list},
                                                                   {"distanceToTruck", 0},
                                                                   {"speed", 6.5},
                                                                   {"currentWayPoint", 1}})}}}));
    }
    ASSERT_TRUE(load({{"objects", objects}}));
    auto& nearOne = comp<game::PAthFollow>("near");
    auto& farOne = comp<game::PAthFollow>("far");
    auto offLoop = [&](const Vec3& p) {  // distance from the loop's lines
        float nearest = 1e9f;
        for (size_t i = 0; i < loop.size(); ++i)
            nearest = std::min(nearest, engine::horizontalDistanceToSegment(
                                            p, loop[i], loop[(i + 1) % loop.size()]));
        return nearest;
    };
    float worstGap = 0.0f, worstOffLoop = 0.0f;
    // 15 s: more than a lap of 90 m.
    const int farSteps = watchFarSteps(60 * 15, [&](int frame, const Vec3& farNow) {
        worstGap = std::max(worstGap, glm::length(farNow - offset - obj("near").position()));
        worstOffLoop = std::max(worstOffLoop, offLoop(farNow - offset));
        EXPECT_EQ(farOne.currentWayPoint, nearOne.currentWayPoint) << "frame " << frame;
    });
    EXPECT_EQ(nearOne.stepInterval(), 1);
    EXPECT_EQ(farOne.stepInterval(), 16);
    EXPECT_NEAR(farSteps, 60 * 15 / 16, 2);
    EXPECT_LT(worstGap, 0.01f);
    EXPECT_LT(worstOffLoop, 0.01f);
    EXPECT_LT(offLoop(obj("near").position()), 0.01f);
}

// A far follower sits out the frames between its steps; a stop that ends while it sits them
// out must count the frames before the end as held ones, and a boost's end the frames before
// it as boosted ones, as a follower stepped every frame does. The two stay within two frames'
// walk of each other (0.22 m, as they do when the far one is called every frame); a frame
// miscounted either way puts the far one most of a metre off or more.
TEST_F(Follower, AFarFollowerHeldOrBoostedBetweenItsStepsWalksAsOneSteppedEveryFrame) {
    engine::installSimulationDetail(eng()).addFocusTag("Player");
    const Vec3 offset{600.0f, 0.0f, 0.0f};
    json objects = {object("player", {{"tag", "Player"}})};
    for (const char* name : {"near", "far"}) {
        const Vec3 at = std::string(name) == "far" ? offset : Vec3(0.0f);
        const std::string id(name);
        objects.push_back(object(id + "wp0", {{"position", {at.x, 0, 300}}}));
        objects.push_back(object(id + "wp1", {{"position", {at.x, 0, -300}}}));
        // Stops it at its first step, then is switched off; the other comes up behind it.
        objects.push_back(solid(id + "ahead", {at.x, 0.5, 5}, "traffic"));
        objects.push_back(solid(id + "behind", {at.x, 0.5, -5}, "traffic"));
        objects.push_back(object(
            id, {{"components",
                  {component("AudioSource"), component("Animator"),
                   component("PAthFollow",
                             {{"wayPointList", {id + "wp0", id + "wp1"}}, {"speed", 6.5}})}}}));
        objects.back()["position"] = {at.x, 0, 0};
    }
    ASSERT_TRUE(load({{"objects", objects}}));
    eng().runFrame();
    auto& nearOne = comp<game::PAthFollow>("near");
    auto& farOne = comp<game::PAthFollow>("far");
    ASSERT_FALSE(nearOne.nowMove);
    ASSERT_FALSE(farOne.nowMove);
    ASSERT_TRUE(farOne.boosted());
    for (const char* id : {"nearahead", "farahead", "nearbehind", "farbehind"})
        obj(id).setActive(false);
    float worstGap = 0.0f;
    // 6 s: past the stop's and the boost's ends.
    const int farSteps = watchFarSteps(60 * 6, [&](int, const Vec3& farNow) {
        worstGap = std::max(worstGap, glm::length(farNow - offset - obj("near").position()));
    });
    EXPECT_EQ(farOne.stepInterval(), 16);
    EXPECT_GT(farSteps, 15);
    EXPECT_FALSE(farOne.boosted());
    EXPECT_GT(obj("near").position().z, 30.0f);
    EXPECT_LT(worstGap, 0.25f);
}

TEST_F(LevelTest, NavigationCarVisitsOneTwoThreeOneAndStartsFromItsStartPose) {
    json scene = {
        {"objects",
         {object("start", {{"position", {1, 0, 1}}, {"rotation", {0, 90, 0}}}),
          object("p1", {{"position", {20, 0, 0}}}), object("p2", {{"position", {20, 0, 20}}}),
          object("p3", {{"position", {0, 0, 20}}}),
          object("model",
                 {{"components", {component("Animation", {{"clips", {"00_Stop", "01_Run"}}})}}}),
          object("aicar", {{"position", {5, 0, 5}},
                           {"components",
                            {component("NavMeshAgent"),
                             component("AICarMove", {{"targetAICar", "model"},
                                                     {"targetNavMeshObjects",
                                                      {"start", "p1", "p2", "p3"}}})}}})}}};
    ASSERT_TRUE(load(scene));
    eng().runFrame();
    auto& car = comp<game::AICarMove>("aicar");
    auto& agent = comp<engine::NavMeshAgent>("aicar");
    auto& model = comp<engine::Animation>("model");
    car.InitAICar();
    EXPECT_EQ(agent.speed, 0.0f);
    EXPECT_TRUE(model.isPlaying("00_Stop"));
    eng().runFor(3.1);
    EXPECT_EQ(agent.speed, 0.0f);
    EXPECT_EQ(obj("aicar").position(), Vec3(1, 0, 1));
    EXPECT_NEAR(obj("aicar").eulerAngles().y, 90.0f, 1e-3);
    eng().runFor(0.5);
    EXPECT_EQ(agent.speed, game::AICarMove::CAR_SPEED_MAX);
    EXPECT_TRUE(model.isPlaying("01_Run"));

    // Without a mesh the agent never has a path, so each frame counts as an arrival: the
    // destinations run 1, 2, 3, 1, … and the start pose is never one of them.
    const Vec3 places[] = {{20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
    for (int i = 0; i < 7; ++i) {
        const int32_t before = car.destinationIndex();
        eng().runFrame();
        const int32_t now = car.destinationIndex();
        ASSERT_EQ(now, before % 3 + 1);
        EXPECT_EQ(agent.destination(), places[now - 1]);
    }
}

}  // namespace
}  // namespace level_test

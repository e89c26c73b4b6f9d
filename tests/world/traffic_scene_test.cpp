// The town's traffic, pedestrians and navigation-mesh car as the level scene lays them out:
// enough of each, every loop on lanes of its own and clear of the buildings, every pedestrian
// on a pavement and walking, and the navigation-mesh car started by the scene itself.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/walk_cycle.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/start_events.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/PAthFollow.h"
#include "game/scene_tags.h"
#include "world_test.h"

namespace world_tests {
namespace {

using engine::Vec3;
using Line = std::vector<Vec3>;

// The lane or pavement lines of the street data the generator wrote beside the scene.
std::vector<Line> linesOf(const char* kind) {
    std::ifstream in("assets/world/streets.json");
    const nlohmann::json data = nlohmann::json::parse(in);
    std::vector<Line> lines;
    for (const auto& l : data.at(kind)) {
        Line line;
        for (const auto& p : l.at("points"))
            line.emplace_back(p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>());
        lines.push_back(line);
    }
    return lines;
}

float distanceToLines(const Vec3& p, const std::vector<Line>& lines) {
    float best = 1e9f;
    for (const Line& l : lines)
        for (size_t i = 0; i + 1 < l.size(); ++i)
            best = std::min(best, engine::horizontalDistanceToSegment(p, l[i], l[i + 1]));
    return best;
}

// Points every metre along a closed loop of waypoints.
std::vector<Vec3> alongLoop(const std::vector<engine::SceneObject*>& loop) {
    std::vector<Vec3> out;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec3 a = loop[i]->position(), b = loop[(i + 1) % loop.size()]->position();
        const int n = std::max(1, int(glm::distance(a, b)));
        for (int k = 0; k < n; ++k)
            out.push_back(a + (b - a) * (float(k) / float(n)));
    }
    return out;
}

// True when p lies within `margin` of the box collider's footprint, seen from above.
bool onFootprint(const Vec3& p, const engine::BoxCollider& box, float margin) {
    const engine::SceneObject& o = box.object();
    const Vec3 local = glm::inverse(o.rotation()) * (p - o.position()) - box.center;
    return std::abs(local.x) < 0.5f * box.size.x + margin &&
           std::abs(local.z) < 0.5f * box.size.z + margin;
}

class TrafficScene : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadLevel(17);
        // The traffic drives; the few loops kept off near this level's zones are switched
        // back on so that the whole layout is looked at.
        engine::SceneObject* traffic = world().find("Traffic");
        ASSERT_NE(traffic, nullptr) << "the traffic group is switched off";
        for (engine::SceneObject* loop : traffic->children())
            loop->setActive(true);
        eng().runFrame();
        std::vector<game::PAthFollow*> all;
        world().findComponents(all);
        for (game::PAthFollow* f : all)
            (f->walkMan ? walkers : vehicles).push_back(f);
    }
    std::vector<game::PAthFollow*> vehicles, walkers;
};

TEST_F(TrafficScene, SixtyVehiclesOfSeveralModelsLoopOnLanesOfTheirOwnClearOfBuildings) {
    ASSERT_GE(vehicles.size(), 60u);
    const std::vector<Line> lanes = linesOf("lanes");
    std::vector<const engine::BoxCollider*> buildings;
    for (const engine::SceneObject* prop : world().find("Town")->children())
        if (const auto* box = prop->getComponent<engine::BoxCollider>())
            if (!box->isTrigger) buildings.push_back(box);
    ASSERT_FALSE(buildings.empty());
    std::set<std::string> models;
    int buses = 0;
    std::vector<std::vector<Vec3>> loops;
    for (const game::PAthFollow* f : vehicles) {
        const engine::SceneObject& car = f->object();
        SCOPED_TRACE(car.name());
        EXPECT_TRUE(car.compareTag("traffic"));
        const auto* mesh = car.getComponent<engine::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        models.insert(mesh->mesh);
        buses += mesh->mesh.rfind("bus_", 0) == 0;
        // A horn, and a body that other vehicles' rays and bumpers meet.
        ASSERT_NE(car.getComponent<engine::AudioSource>(), nullptr);
        ASSERT_NE(car.getComponent<engine::AudioSource>()->clip, nullptr);
        const auto* body = car.getComponent<engine::Rigidbody>();
        ASSERT_TRUE(body && body->isKinematic);
        const auto* box = car.getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        ASSERT_GE(f->wayPointList.size(), 4u);
        const std::vector<Vec3> loop = alongLoop(f->wayPointList);
        for (const Vec3& p : loop) {
            // On the carriageway of a lane (the turns at the ends cross to the other lane).
            ASSERT_LT(distanceToLines(p, lanes), 3.5f) << p.x << ", " << p.z;
            for (const engine::BoxCollider* b : buildings)
                ASSERT_FALSE(onFootprint(p, *b, 0.5f * box->size.x))
                    << b->object().name() << " at " << p.x << ", " << p.z;
        }
        loops.push_back(loop);
    }
    EXPECT_GE(models.size(), 6u);
    EXPECT_GE(buses, 4);
    // Each loop has its lanes to itself: no point of one comes near another.
    for (size_t i = 0; i < loops.size(); ++i)
        for (size_t j = i + 1; j < loops.size(); ++j)
            for (const Vec3& p : loops[i])
                for (const Vec3& q : loops[j])
                    ASSERT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(q.x, q.z)), 2.5f)
                        << vehicles[i]->object().name() << " meets "
                        << vehicles[j]->object().name();
}

// Traffic runs on every level, the loops round the level's zones included; only a loop whose
// lanes run right through a zone the vehicle must reach stands down on that level, and on a
// visit to an environment every loop drives.
// Each case: the level (0: an environment visit) and how many driving loops at least come
// within 40 m of its zones (the town's levels meet several; those out of town few or none).
class TrafficOnLevel : public WorldTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TrafficOnLevel, DrivesEverywhereButRightThroughTheLevelsZones) {
    const auto [level, meets] = GetParam();
    if (level == 0) eng().settings().setInt(game::keys::kEnv, 1);
    loadLevel(level == 0 ? 1 : level);
    eng().runFrame();
    const engine::SceneObject* traffic = world().find("Traffic");
    ASSERT_NE(traffic, nullptr);
    // The level's own zones, whether or not they are switched on yet.
    std::vector<const engine::SceneObject*> zones;
    if (level != 0)
        for (const engine::SceneObject* part :
             world().findIncludingInactive("Level" + std::to_string(level))->children())
            for (const char* tag :
                 {game::tags::kPickUp, game::tags::kCheckpoint, game::tags::kDropOff})
                if (part->compareTag(tag)) zones.push_back(part);
    EXPECT_EQ(zones.empty(), level == 0);
    int driving = 0, nearZones = 0;
    for (const engine::SceneObject* loop : traffic->children()) {
        const auto* follower = loop->getComponent<game::PAthFollow>();
        if (!follower || !loop->activeInHierarchy()) continue;
        ++driving;
        float nearest = 1e9f;
        for (const Vec3& p : alongLoop(follower->wayPointList))
            for (const engine::SceneObject* zone : zones)
                nearest = std::min(
                    nearest, glm::distance(glm::vec2(p.x, p.z),
                                           glm::vec2(zone->position().x, zone->position().z)));
        EXPECT_GT(nearest, 8.0f) << loop->name() << " runs through a zone on level " << level;
        nearZones += nearest < 40.0f;
    }
    EXPECT_GE(driving, level == 0 ? 60 : 48);
    // Followers the vehicle meets on its way between its zones.
    EXPECT_GE(nearZones, meets);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndAVisit, TrafficOnLevel,
                         testing::Values(std::pair{0, 0}, std::pair{2, 3}, std::pair{5, 3},
                                         std::pair{13, 0}, std::pair{30, 1}));

TEST_F(TrafficScene, FortyPedestriansWalkThePavementsSwingingTheirLimbs) {
    ASSERT_GE(walkers.size(), 40u);
    const std::vector<Line> pavements = linesOf("pavements");
    std::vector<Vec3> start;
    for (const game::PAthFollow* w : walkers) {
        SCOPED_TRACE(w->object().name());
        for (const engine::SceneObject* p : w->wayPointList)
            ASSERT_LT(distanceToLines(p->position(), pavements), 1.25f);
        start.push_back(w->object().position());
    }
    eng().runFor(2.0);
    for (size_t i = 0; i < walkers.size(); ++i) {
        const engine::SceneObject& w = walkers[i]->object();
        SCOPED_TRACE(w.name());
        const auto* animator = w.getComponent<engine::Animator>();
        ASSERT_TRUE(animator && animator->getBool("walk"));
        const auto* cycle = w.getComponent<engine::WalkCycle>();
        ASSERT_TRUE(cycle && cycle->leftLeg && cycle->rightArm);
        EXPECT_GT(glm::distance(w.position(), start[i]), 1.0f);
        // Two seconds of walking took the stride round; the legs swing opposite ways by the
        // stride's phase, and each arm with the other leg.
        EXPECT_NE(cycle->phase(), 0.0f);
        const float swing = cycle->swingDegrees * std::sin(cycle->phase());
        EXPECT_NEAR(std::remainder(cycle->leftLeg->localEulerAngles().x, 360.0f), swing, 0.1f);
        EXPECT_NEAR(std::remainder(cycle->rightLeg->localEulerAngles().x, 360.0f), -swing, 0.1f);
        EXPECT_NEAR(std::remainder(cycle->rightArm->localEulerAngles().x, 360.0f),
                    swing * cycle->armShare, 0.1f);
    }
}

TEST_F(TrafficScene, TheNavigationMeshCarIsStartedByTheSceneAndHeadsForItsFirstDestination) {
    engine::SceneObject* car = world().find("NavMeshCar");
    ASSERT_NE(car, nullptr);
    const auto* events = car->getComponent<engine::StartEvents>();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->onStart.entries.size(), 1u);
    EXPECT_EQ(events->onStart.entries[0].type, "AICarMove");
    EXPECT_EQ(events->onStart.entries[0].operation, "InitAICar");
    const engine::SceneObject* path = world().find("NavMeshCarPath");
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->children().size(), 5u);  // the start pose and four destinations
    // Started a second in, held three, set back and released half a second later.
    eng().runFor(6.0);
    const auto* agent = car->getComponent<engine::NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 1.0f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(glm::distance(agent->destination(), path->children()[1]->localPosition()), 0.01f);
    ASSERT_FALSE(car->children().empty());
    const auto* clips = car->children()[0]->getComponent<engine::Animation>();
    ASSERT_NE(clips, nullptr);
    EXPECT_TRUE(clips->isPlaying("01_Run"));
}

}  // namespace
}  // namespace world_tests

// The autopilot among followers on the real level scene: one set on its way between the pick-up
// and the first checkpoint, standing there, shuttling across it or coming head-on along its
// lane. Every other loop is switched off, so what the vehicle meets is exactly the fixture. It
// must win the level and never touch the follower, whose kinematic body would shove it.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/autopilot.h"
#include "app/street_lanes.h"
#include "engine/physics/box_collider.h"
#include "game/level/PAthFollow.h"
#include "game/level/StandDownOnLevels.h"
#include "game/scene_tags.h"
#include "game/state/vehicle_choice.h"
#include "vehicle/vehicle_controller.h"
#include "world_test.h"

namespace world_tests {
namespace {

using engine::Vec3;

// Whether two box colliders' footprints overlap, seen from above (separating axes).
bool touching(const engine::BoxCollider& a, const engine::BoxCollider& b) {
    struct Box {
        glm::vec2 centre, forward, right;
        float halfWidth, halfLength;
    };
    auto footprint = [](const engine::BoxCollider& c) {
        const engine::SceneObject& o = c.object();
        const Vec3 centre = o.position() + o.rotation() * c.center;
        const glm::vec2 f = glm::normalize(glm::vec2(o.forward().x, o.forward().z));
        return Box{{centre.x, centre.z}, f, {f.y, -f.x}, 0.5f * c.size.x, 0.5f * c.size.z};
    };
    const Box p = footprint(a), q = footprint(b);
    const glm::vec2 d = q.centre - p.centre;
    for (const glm::vec2& axis : {p.forward, p.right, q.forward, q.right}) {
        auto reach = [&](const Box& x) {
            return x.halfLength * std::abs(glm::dot(x.forward, axis)) +
                   x.halfWidth * std::abs(glm::dot(x.right, axis));
        };
        if (std::abs(glm::dot(d, axis)) > reach(p) + reach(q)) return false;
    }
    return true;
}

class AutopilotAmongTraffic : public WorldTest {
protected:
    static constexpr int kLevel = 9;

    // Level 9 (flat between those two) with the one follower left driving, on the road from the
    // pick-up to the first checkpoint: it stands at `at` (0 the pick-up, 1 the checkpoint) facing
    // `ahead` (along the vehicle's way, else against it), shuttling between `from` and `to` at
    // `speed`.
    game::PAthFollow& setUp(float at, bool ahead, float from, float to, float speed) {
        loadLevel(kLevel);
        engine::SceneObject* level = world().find("Level" + std::to_string(kLevel));
        for (engine::SceneObject* part : level->children()) {
            if (part->compareTag(game::tags::kPickUp)) pickUp = part->position();
            if (part->name() == "Checkpoint1") checkpoint = part->position();
        }
        engine::SceneObject* traffic = world().find("Traffic");
        for (engine::SceneObject* loop : traffic->children())
            loop->setActive(false);
        // One that drives on this level (switched on, it would stand down again otherwise).
        engine::SceneObject* pick = nullptr;
        for (engine::SceneObject* loop : traffic->children()) {
            const auto* off = loop->getComponent<game::StandDownOnLevels>();
            if (!pick && loop->getComponent<game::PAthFollow>() &&
                (!off ||
                 std::find(off->levels.begin(), off->levels.end(), kLevel) == off->levels.end()))
                pick = loop;
        }
        EXPECT_NE(pick, nullptr);
        engine::SceneObject& car = *pick;
        car.setActive(true);
        auto& f = *car.getComponent<game::PAthFollow>();
        const Vec3 way = glm::normalize(checkpoint - pickUp);
        auto point = [&](float s) { return pickUp + (checkpoint - pickUp) * s; };
        f.wayPointList.resize(2);
        f.wayPointList[0]->setPosition(point(from));
        f.wayPointList[1]->setPosition(point(to));
        f.currentWayPoint = ahead == (to > from) ? 1 : 0;
        f.speed = speed;
        car.setPosition(point(at));
        car.setForward(ahead ? way : -way);
        follower = &car;
        return f;
    }

    // The follower shuttles across the vehicle's way at `at`, `reach` metres to either side.
    void crossing(float at, float reach, float speed) {
        setUp(at, true, at, at, speed);
        const Vec3 way = glm::normalize(checkpoint - pickUp);
        const Vec3 across(way.z, 0.0f, -way.x);
        const Vec3 middle = pickUp + (checkpoint - pickUp) * at;
        auto& f = *follower->getComponent<game::PAthFollow>();
        f.wayPointList[0]->setPosition(middle + across * reach);
        f.wayPointList[1]->setPosition(middle - across * reach);
        f.currentWayPoint = 1;
        follower->setPosition(middle + across * reach);
        follower->setForward(-across);
    }

    // The follower shuttles in the oncoming lane of the vehicle's street between `from` and
    // `to` (0 the pick-up, 1 the checkpoint), setting out towards `to`.
    void oncoming(float from, float to, float speed) {
        setUp(from, /*ahead=*/false, from, to, speed);
        curbside::StreetLanes lanes;
        ASSERT_TRUE(lanes.load("assets/world/streets.json", eng().log()));
        const Vec3 back = glm::normalize(pickUp - checkpoint);
        auto& f = *follower->getComponent<game::PAthFollow>();
        for (engine::SceneObject* wp : f.wayPointList) {
            Vec3 onLane{0.0f};
            float left = 0.0f;
            ASSERT_TRUE(lanes.pointAhead(wp->position(), back, 0.0f, 4.5f, onLane, left));
            wp->setPosition(onLane);
        }
        follower->setPosition(f.wayPointList[0]->position());
    }

    // Drives the level with the autopilot, watching for a touch; true when it was won.
    bool drive(double seconds) {
        curbside::Autopilot pilot(eng());
        pilot.beginLevel();
        const auto* body = vehicle()->getComponent<engine::BoxCollider>();
        const auto* other = follower->getComponent<engine::BoxCollider>();
        const double start = eng().time().time;
        while (eng().time().time - start < seconds) {
            pilot.step();
            eng().runFrame();
            const Vec3 gap = vehicle()->position() - follower->position();
            const float apart = std::hypot(gap.x, gap.z);
            nearest = std::min(nearest, apart);
            const float kmh = vehicle()->getComponent<vehicle::VehicleController>()->speed();
            if (apart < 12.0f) slowestNear = std::min(slowestNear, kmh);
            touched |= touching(*body, *other);
            sawHeld |= !follower->getComponent<game::PAthFollow>()->nowMove;
            if (eng().settings().getInt(game::keys::kLevelNumber) != kLevel) return true;
            if (lostPanelShown()) return false;
        }
        return false;
    }

    Vec3 pickUp{0.0f}, checkpoint{0.0f};
    engine::SceneObject* follower = nullptr;
    float nearest = 1e9f;      // closest the two came, centre to centre, metres
    float slowestNear = 1e9f;  // lowest speed within 12 m of the follower, km/h
    bool touched = false;      // their bodies met
    bool sawHeld = false;      // the follower stopped at some point
};

// A follower standing in the vehicle's lane, facing the way it goes (as one waiting behind
// something does): the vehicle slows right down behind it, then gets by without a touch.
TEST_F(AutopilotAmongTraffic, SlowsBehindAStoppedFollowerAndGetsByWithoutTouchingIt) {
    setUp(0.5f, /*ahead=*/true, 0.5f, 0.6f, /*speed=*/0.0f);
    EXPECT_TRUE(drive(240.0));
    EXPECT_LT(nearest, 8.0f);  // it did meet it
    EXPECT_LT(slowestNear, 20.0f);
    EXPECT_FALSE(touched);
}

// A follower shuttling slowly across the vehicle's way, back and forth over the road: the
// vehicle gets through without ever meeting its side.
TEST_F(AutopilotAmongTraffic, GetsByAFollowerCrossingItsWayWithoutTouchingIt) {
    crossing(0.5f, /*reach=*/5.0f, /*speed=*/1.5f);
    EXPECT_TRUE(drive(240.0));
    EXPECT_LT(nearest, 8.0f);  // it did meet it
    EXPECT_FALSE(touched);
}

// A face-off: a follower driving down the vehicle's own way towards it. It stops for the
// vehicle as long as any of its width is in its way, and the vehicle gets by without a touch.
TEST_F(AutopilotAmongTraffic, AFollowerComingHeadOnInItsLaneWaitsAndIsPassedWithoutATouch) {
    setUp(0.9f, /*ahead=*/false, 0.95f, 0.05f, /*speed=*/6.5f);
    EXPECT_TRUE(drive(240.0));
    EXPECT_LT(nearest, 8.0f);  // it did meet it
    EXPECT_TRUE(sawHeld);      // ... and the follower waited for it
    EXPECT_FALSE(touched);
}

// A follower coming the other way in its own lane: the two pass without the follower ever
// stopping for the vehicle, and without a touch.
TEST_F(AutopilotAmongTraffic, AnOncomingFollowerInItsOwnLanePassesWithoutStopping) {
    oncoming(0.95f, 0.05f, /*speed=*/6.5f);
    EXPECT_TRUE(drive(240.0));
    EXPECT_LT(nearest, 8.0f);  // they did pass each other
    EXPECT_FALSE(sawHeld);
    EXPECT_FALSE(touched);
}

// Level 17, the bend at its third checkpoint: a follower bending through it points its nose
// across into the lane of a bus coming the other way, sees the bus and waits for it, and the bus
// finds it in its way. The bus backs out of its sight, lets it go first and wins the level
// without a touch (held in the bend's heading here, the follower stays askew while it drives).
TEST_F(AutopilotAmongTraffic, ABusBacksOutOfTheSightOfAFollowerWaitingForItInABend) {
    eng().settings().setInt(game::keys::kBusNumber, 0);
    loadLevel(17, game::busChoice(0));
    for (engine::SceneObject* loop : world().find("Traffic")->children())
        loop->setActive(loop->name() == "Traffic40");
    follower = world().find("Traffic40");
    ASSERT_NE(follower, nullptr);
    auto& f = *follower->getComponent<game::PAthFollow>();
    ASSERT_GT(f.wayPointList.size(), 10u);
    f.currentWayPoint = 10;  // out of the bend, towards the bus
    f.Rotate_Speed = 0.0f;
    const float speed = f.speed;
    f.speed = 0.0f;  // it sets off as the bus comes
    follower->setPosition(f.wayPointList[9]->position());
    follower->setForward(glm::normalize(Vec3(0.92f, 0.0f, -0.39f)));
    curbside::Autopilot pilot(eng());
    pilot.beginLevel();
    const auto* body = vehicle()->getComponent<engine::BoxCollider>();
    const auto* other = follower->getComponent<engine::BoxCollider>();
    bool won = false;
    const double start = eng().time().time;
    while (!won && !lostPanelShown() && eng().time().time - start < 240.0) {
        pilot.step();
        eng().runFrame();
        const Vec3 gap = vehicle()->position() - follower->position();
        if (std::hypot(gap.x, gap.z) < 14.0f) f.speed = speed;
        sawHeld |= !f.nowMove && f.speed > 0.0f;
        touched |= touching(*body, *other);
        won = eng().settings().getInt(game::keys::kLevelNumber) != 17;
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(sawHeld);  // the follower did wait for the bus
    EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace world_tests

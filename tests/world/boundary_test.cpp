// The edge of the world: a driver who holds full throttle straight on from any start never
// leaves the ground, and a vehicle that still falls below it is put back on the road.
#include <cmath>
#include <string>

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/level/level_starts.h"
#include "game/state/environment_codes.h"
#include "world_test.h"

namespace world_tests {
namespace {

constexpr double kDriveSeconds = 120.0;
constexpr float kGroundSearch = 60.0f;  // how far below the vehicle ground still counts

class WorldEdge : public WorldTest {
protected:
    // Solid ground straight below the vehicle's origin (its own body skipped).
    bool groundBelow(const engine::SceneObject& v) {
        engine::PhysicsWorld* physics = engine::physicsOf(eng());
        engine::Vec3 from = v.position() + engine::Vec3{0.0f, 0.5f, 0.0f};
        float left = kGroundSearch;
        for (int tries = 0; tries < 4; ++tries) {
            engine::RaycastHit hit;
            if (!physics->raycast(from, {0.0f, -1.0f, 0.0f}, left, hit, false)) return false;
            if (hit.object() != &v && hit.rigidbody() != v.getComponent<engine::Rigidbody>())
                return true;
            from = hit.point - engine::Vec3{0.0f, 0.05f, 0.0f};
            left -= hit.distance + 0.05f;
        }
        return false;
    }

    // Holds the throttle axis for `kDriveSeconds` of game time; "" when the vehicle had ground
    // under it on every frame, else where and when it had none.
    std::string driveStraightOn() {
        keys().setAxis("Vertical", 1.0f);
        const double start = eng().time().time;
        while (eng().time().time - start < kDriveSeconds) {
            eng().runFrame();
            // A pond or the waiting passenger may end the mission; the drive goes on at full
            // game speed behind the end panel.
            eng().time().timeScale = 1.0;
            engine::SceneObject* v = vehicle();
            if (!v) return "no vehicle";
            if (!groundBelow(*v)) {
                const engine::Vec3 p = v->position();
                return "no ground under (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                       ", " + std::to_string(p.z) + ") after " +
                       std::to_string(eng().time().time - start) + " s";
            }
        }
        keys().setAxis("Vertical", 0.0f);
        return "";
    }
};

// Seven levels a case, so that ctest runs the groups side by side.
class FromEveryLevelStart : public WorldEdge, public ::testing::WithParamInterface<int> {};

TEST_P(FromEveryLevelStart, FullThrottleStraightOnStaysAboveTheGround) {
    for (int level = GetParam(); level < GetParam() + 7; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        loadLevel(level, level % 4);
        EXPECT_EQ(driveStraightOn(), "");
        EXPECT_FALSE(logs().contains("put back")) << "the safety net, not the edge, held it";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FromEveryLevelStart, ::testing::Values(1, 8, 15, 22, 29),
                         [](const auto& p) { return "From" + std::to_string(p.param); });

TEST_F(WorldEdge, FullThrottleStraightOnInEveryEnvironmentStaysAboveTheGround) {
    for (const game::EnvironmentStart& env : game::kEnvironmentStarts) {
        SCOPED_TRACE("environment " + std::to_string(game::codeOf(env.environment)));
        eng().settings().setInt(game::keys::kEnv, game::codeOf(env.environment));
        loadLevel(1, 2);  // free driving: no environment level chosen
        EXPECT_EQ(driveStraightOn(), "");
        EXPECT_FALSE(logs().contains("put back"));
    }
}

TEST_F(WorldEdge, AVehicleBelowTheGroundIsPutBackAtItsLastCheckpointOrStart) {
    loadLevel(1, 1);
    eng().runFrames(2);
    engine::SceneObject* v = vehicle();
    const engine::Vec3 start = v->position();
    auto sink = [&] {
        v->setPosition({v->position().x, -40.0f, v->position().z});
        v->getComponent<engine::Rigidbody>()->setVelocity({0.0f, -30.0f, 0.0f});
        eng().runFrames(2);
    };
    sink();
    EXPECT_TRUE(logs().contains("put back at its start"));
    EXPECT_LT(glm::distance(v->position(), start), 1.0f);
    eng().runFor(2.0);
    EXPECT_TRUE(groundBelow(*v));
    EXPECT_LT(v->getComponent<engine::Rigidbody>()->velocity().y, 1.0f);

    // Driven into a checkpoint: the way back is from there, not from the start.
    engine::SceneObject* checkpoint = world().find("Checkpoint1");
    ASSERT_NE(checkpoint, nullptr);
    const engine::Vec3 gate = checkpoint->position();
    v->setPosition({gate.x, gate.y - 0.9f, gate.z});
    eng().runFrames(3);
    ASSERT_EQ(world().find("Checkpoint1"), nullptr) << "the checkpoint was not taken";
    const engine::Vec3 taken = v->position();
    logs().clear();
    sink();
    EXPECT_TRUE(logs().contains("put back at its last checkpoint"));
    EXPECT_LT(std::hypot(v->position().x - taken.x, v->position().z - taken.z), 1.5f);
    eng().runFor(2.0);
    EXPECT_TRUE(groundBelow(*v));
}

}  // namespace
}  // namespace world_tests

// Water in the real level scene: the city's lake with its boat and jetty, the fords a vehicle
// splashes through, and the ponds dug below their banks.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/level/ChangeCar.h"
#include "game/level/LevelChaseCamera.h"
#include "game/level/Player.h"
#include "game/state/environment_codes.h"
#include "game/water/BoatController.h"
#include "game/water/BoatJetty.h"
#include "game/water/WaterEnterEffect.h"
#include "game/water/WaterSurface.h"
#include "world_test.h"

namespace world_tests {
namespace {

namespace keys = game::keys;

class Water : public WorldTest {
protected:
    void loadCityFreeDrive() {
        eng().settings().setInt(keys::kEnv, game::codeOf(game::Environment::City));
        eng().settings().setInt(keys::kLevelCity, 0);
        loadLevel(1, 0);
        eng().runFrame();
    }
    engine::SceneObject& find(const char* name) {
        engine::SceneObject* o = world().find(name);
        if (!o) throw std::runtime_error(std::string("no active ") + name);
        return *o;
    }
    // Height of the first solid surface straight below (x, z); triggers are passed through.
    float groundAt(float x, float z) {
        engine::RaycastHit hit;
        engine::PhysicsWorld* physics = engine::physicsOf(eng());
        if (!physics->raycast({x, 500.0f, z}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, false))
            return -1000.0f;
        return hit.point.y;
    }
    game::LevelChaseCamera& camera() { return *world().findComponent<game::LevelChaseCamera>(); }
};

TEST_F(Water, TheMooredBoatFloatsInTheLakeWithItsOriginHalfAMetreAboveTheWater) {
    loadCityFreeDrive();
    engine::SceneObject& boat = find("Boat");
    auto* controller = boat.getComponent<game::BoatController>();
    const float waterTop = find("LakeWater").getComponent<game::WaterSurface>()->waterLevel();
    eng().runFor(15.0);
    EXPECT_TRUE(controller->inWater());
    EXPECT_NEAR(boat.position().y, waterTop + 0.5f, 0.15f);
    EXPECT_FALSE(boat.compareTag("Player")) << "a moored boat is nobody's vehicle";
    EXPECT_NE(world().findWithTag("Player"), &boat);
}

TEST_F(Water, TheBoatsEngineFollowsTheSoundSwitch) {
    for (const int flag : {0, 1}) {
        SCOPED_TRACE("SoundOnOff " + std::to_string(flag));
        eng().settings().setInt(keys::kSoundOnOff, flag);
        loadCityFreeDrive();
        EXPECT_EQ(find("Boat").getComponent<engine::AudioSource>()->isPlaying(), flag == 0);
    }
}

// Drive onto the jetty's head: the car gives way to the boat, the camera follows the boat, and
// the keyboard drives it (up for gas, left and right for the rudder); steering it back into the
// head brings the car back on the quay.
TEST_F(Water, TheJettySwapsTheCarForTheBoatWhichTheKeyboardDrivesAndBack) {
    loadCityFreeDrive();
    engine::SceneObject& car = *vehicle();
    engine::SceneObject& boat = find("Boat");
    engine::SceneObject& head = find("JettyHead");
    car.setPosition(head.position() + engine::Vec3{-14.0f, -0.4f, 0.0f});
    car.setRotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3{0.0f, 1.0f, 0.0f}));
    keys().setAxis("Vertical", 1.0f);
    for (int frame = 0; frame < 60 * 10 && car.activeSelf(); ++frame)
        eng().runFrame();
    ASSERT_FALSE(car.activeSelf()) << "the car never reached the jetty's head";
    eng().runFrame();
    EXPECT_EQ(world().findWithTag("Player"), &boat);
    EXPECT_EQ(camera().playerCar, &boat);
    for (const char* carOnly : {"BrakeButton", "PaintButton", "NosOnButton"})
        EXPECT_FALSE(world().find(carOnly)) << carOnly << ": a boat has no brake, paint or boost";

    // Gas alone carries the boat out along its heading, afloat.
    const engine::Vec3 berth = boat.position();
    eng().runFor(6.0);
    const auto* controller = boat.getComponent<game::BoatController>();
    EXPECT_FLOAT_EQ(controller->motorValue(), 5.0f);
    EXPECT_GT(boat.position().x - berth.x, 8.0f);
    EXPECT_LT(std::abs(boat.position().z - berth.z), 1.5f);
    EXPECT_NEAR(boat.position().y, berth.y, 0.5f) << "the launch stays on the water";

    // Left and right turn it to either side of its course.
    const float yaw = boat.eulerAngles().y;
    keys().setAxis("Horizontal", -1.0f);
    eng().runFor(3.0);
    EXPECT_FLOAT_EQ(controller->steerValue(), -5.0f);
    const float afterLeft = boat.eulerAngles().y;
    keys().setAxis("Horizontal", 1.0f);
    eng().runFor(6.0);
    const float afterRight = boat.eulerAngles().y;
    auto turned = [](float from, float to) { return std::remainder(to - from, 360.0f); };
    EXPECT_LT(turned(yaw, afterLeft), -5.0f);
    EXPECT_GT(turned(afterLeft, afterRight), 5.0f);
    keys().setAxis("Horizontal", 0.0f);
    keys().setAxis("Vertical", 0.0f);

    // Back at the head: the car waits on the quay and is driven again.
    boat.setPosition(head.position() + engine::Vec3{6.0f, -1.3f, 0.0f});
    eng().runFor(0.5);
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(world().findWithTag("Player"), &car);
    EXPECT_EQ(camera().playerCar, &car);
    EXPECT_NE(world().find("BrakeButton"), nullptr);
    EXPECT_EQ(controller->motorValue(), 0.0f);
    EXPECT_FALSE(head.getComponent<game::BoatJetty>()->boating());
}

// The lake loses nothing in free driving; a car that drove in climbs out up the slipway.
TEST_F(Water, ACarInTheLakeDrivesOutUpTheSlipway) {
    loadCityFreeDrive();
    engine::SceneObject& car = *vehicle();
    const engine::Vec3 slip = find("Slipway").position();
    const float quay = find("Ground3").position().y + 3.0f;  // the slab's top
    car.setPosition({slip.x, slip.y - 1.0f, slip.z - 17.0f});
    car.setRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    eng().runFor(1.0);
    EXPECT_LT(car.position().y, quay - 2.0f) << "the car stands on the lake's floor";
    keys().setAxis("Vertical", 1.0f);
    eng().runFor(7.0);
    keys().setAxis("Vertical", 0.0f);
    EXPECT_GT(car.position().y, quay);
    EXPECT_FALSE(lostPanelShown());
}

// Each level's fords lie on its route: driving through one fast throws splashes and loses
// nothing.
TEST_F(Water, DrivingFastThroughAFordSplashesAndDoesNotLose) {
    loadLevel(3, 1);
    engine::SceneObject& ford = *world().findWithTag("watereffect");
    engine::SceneObject& car = *vehicle();
    const engine::Vec3 at = ford.position();
    car.setPosition({at.x - 14.0f, groundAt(at.x - 14.0f, at.z) + 0.8f, at.z});
    car.setRotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3{0.0f, 1.0f, 0.0f}));
    const auto* splashes = car.findChild("Splashes")->getComponent<game::WaterEnterEffect>();
    ASSERT_NE(splashes, nullptr);
    bool splashed = false;
    keys().setAxis("Vertical", 1.0f);
    for (int frame = 0; frame < 60 * 6; ++frame) {
        eng().runFrame();
        splashed |= car.getComponent<game::Player>()->effectEnt && splashes->lastSplash();
    }
    keys().setAxis("Vertical", 0.0f);
    EXPECT_TRUE(splashed);
    EXPECT_GT(car.position().x, at.x + 5.0f) << "the car drove through the ford";
    EXPECT_FALSE(lostPanelShown());
}

// A pond's water lies below the ground round it; on a level that does not play that pond, the
// ground over its hollow is as it was, above where the water would be.
TEST_F(Water, PondsLieBelowTheirBanksOnlyOnTheirOwnLevel) {
    struct Case {
        int level;
        int other;  // a level that does not play this pond
    };
    for (const Case c : {Case{1, 2}, Case{8, 9}, Case{19, 1}, Case{30, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        loadLevel(c.level);
        engine::SceneObject& pond = *world().findWithTag("water");
        const engine::Vec3 p = pond.position();  // the volume's centre is the water's top
        const engine::Bounds box = pond.getComponent<engine::Collider>()->bounds();
        const float halfW = box.extents().x, halfL = box.extents().z;
        EXPECT_LT(groundAt(p.x, p.z), p.y - 0.5f) << "the floor lies under the water";
        for (const auto& [dx, dz] :
             {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}}) {
            float bank = -1000.0f;  // the highest ground within 6 m beyond the edge
            for (float out = 1.0f; out <= 6.0f; out += 1.0f)
                bank = std::max(bank, groundAt(p.x + dx * (halfW + out), p.z + dz * (halfL + out)));
            EXPECT_GT(bank, p.y + 0.2f) << "a bank holds the water on side " << dx << ", " << dz;
        }
        loadLevel(c.other);
        EXPECT_GT(groundAt(p.x, p.z), p.y) << "the hollow is covered on level " << c.other;
    }
}

// Ponds near one another share one cover over their ground; on one of their levels the streets
// round the other ponds must still be drawn, and only the pieces on ground the level's own pond
// dug go with it. On every level the vehicle starts on a drawn street, and every piece well
// away from the level's pond is drawn.
TEST_F(Water, StreetsAreDrawnWhereverTheLevelsOwnPondLeavesTheGround) {
    for (int level = 1; level <= 35; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        loadLevel(level);
        const engine::SceneObject* pond = world().findWithTag("water");
        const engine::Bounds water =
            pond ? pond->getComponent<engine::Collider>()->bounds() : engine::Bounds{};
        const engine::Vec3 start = vehicle()->position();
        std::set<std::string> pieces, drawn;
        float nearestToStart = 1e9f;
        world().forEachObject([&](engine::SceneObject& o) {
            const engine::SceneObject* root = &o;
            while (root->parent())
                root = root->parent();
            const bool street =
                o.name().rfind("Street", 0) == 0 || o.name().rfind("Junction", 0) == 0;
            if (!street || (root->name() != "Streets" && root->name() != "PondCovers")) return;
            const engine::Vec3 at = o.position();
            if (o.activeInHierarchy())
                nearestToStart =
                    std::min(nearestToStart, std::hypot(at.x - start.x, at.z - start.z));
            if (pond) {
                const float outX = std::abs(at.x - water.center().x) - water.extents().x;
                const float outZ = std::abs(at.z - water.center().z) - water.extents().z;
                if (std::max(outX, outZ) < 23.0f) return;  // may lie on dug ground
            }
            pieces.insert(o.name());
            if (o.activeInHierarchy()) drawn.insert(o.name());
        });
        EXPECT_LT(nearestToStart, 10.0f) << "no street drawn where the vehicle starts";
        ASSERT_GT(pieces.size(), 100u);
        std::vector<std::string> missing;
        std::set_difference(pieces.begin(), pieces.end(), drawn.begin(), drawn.end(),
                            std::back_inserter(missing));
        EXPECT_TRUE(missing.empty()) << missing.size() << " pieces hidden, first " << missing[0];
    }
}

}  // namespace
}  // namespace world_tests

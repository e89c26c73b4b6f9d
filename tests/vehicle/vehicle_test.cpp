// Vehicle package: resting on four wheels, driving and braking on flat ground, top speeds,
// full lock and height-field hills without rolling, movement locks under throttle, the sound
// flag rules, touch buttons and the chase camera's hooks.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_install.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "support/engine_fixture.h"
#include "vehicle/chase_camera.h"
#include "vehicle/sound_rule.h"
#include "vehicle/touch_button.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_types.h"

namespace {

using namespace engine;
using vehicle::VehicleController;

class VehicleTest : public testing_support::EngineTest {
protected:
    VehicleTest() {
        vehicle::registerTypes(eng().registry());
        installPhysics(eng());
        SceneObject& ground = world().createObject("ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {2000, 1, 2000};
    }
    VehicleController& car(vehicle::VehicleKind kind = vehicle::VehicleKind::Car) {
        SceneObject& o = world().createObject("car");
        o.setPosition({0, 0.3f, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.size =
            kind == vehicle::VehicleKind::Bus ? Vec3{2.4f, 2.6f, 10} : Vec3{1.8f, 1.2f, 4.2f};
        box.center = {0, kind == vehicle::VehicleKind::Bus ? 1.8f : 1.0f, 0};
        o.addComponent<Rigidbody>();
        auto& v = o.addComponent<VehicleController>();
        v.kind = kind;
        return v;
    }
    // Seconds of full throttle until `kmh` is reached, or -1.
    double timeTo(VehicleController& v, float kmh, double limit) {
        const double t0 = eng().time().time;
        return eng().runUntil([&] { return v.speed() >= kmh; }, limit) ? eng().time().time - t0
                                                                       : -1.0;
    }
};

TEST_F(VehicleTest, CarReachesThirtyUnderThrottleAndStopsWhenBraking) {
    VehicleController& v = car();
    eng().runFor(1.0);  // settle on the suspension
    EXPECT_GE(v.wheelsOnGround(), 3);
    EXPECT_LT(v.speed(), 1.0f);
    keys().setAxis("Vertical", 1.0f);
    const double t = timeTo(v, 30.0f, 10.0);
    EXPECT_GT(t, 0.5);
    EXPECT_LT(t, 6.0);
    EXPECT_GT(v.object().position().z, 5.0f);  // it went forwards
    keys().setAxis("Vertical", 0.0f);
    keys().setKey("space", true);
    EXPECT_TRUE(eng().runUntil([&] { return v.speed() < 2.0f; }, 6.0));
    EXPECT_GT(v.object().up().y, 0.95f);  // on its wheels all along
}

TEST_F(VehicleTest, CarAndBusSettleOnAllFourWheelsAtTheSuspensionsRestHeight) {
    for (const auto kind : {vehicle::VehicleKind::Car, vehicle::VehicleKind::Bus}) {
        VehicleController& v = car(kind);
        eng().runFor(2.0);
        const vehicle::VehicleTuning& t = v.tuning;
        // Each wheel carries a quarter of the weight on a spring of stiffness × mass.
        const float sag = 9.81f / (4.0f * t.suspensionStiffness);
        const float expected = t.suspensionRestLength + t.wheelRadius - sag - t.axleHeight;
        EXPECT_EQ(v.wheelsOnGround(), 4) << static_cast<int>(kind);
        EXPECT_NEAR(v.object().position().y, expected, 0.01f) << static_cast<int>(kind);
        EXPECT_GT(v.object().up().y, 0.999f) << static_cast<int>(kind);
        EXPECT_LT(v.speed(), 0.05f) << static_cast<int>(kind);  // parked reads as parked
        world().destroy(v.object());
        eng().runFrame();
    }
}

TEST_F(VehicleTest, TopSpeedsOfCarAndBusOnAllFourWheels) {
    struct Case {
        vehicle::VehicleKind kind;
        float low, high;  // km/h after a long full throttle
    };
    for (const Case c : {Case{vehicle::VehicleKind::Car, 110.0f, 122.0f},
                         Case{vehicle::VehicleKind::Bus, 72.0f, 82.0f}}) {
        VehicleController& v = car(c.kind);
        eng().runFor(1.0);
        v.setInputOverride(1.0f, 0.0f, 0.0f);
        float lowestUp = 1.0f;
        int airborneSteps = 0;
        eng().runUntil(
            [&] {
                lowestUp = std::min(lowestUp, v.object().up().y);
                airborneSteps += v.wheelsOnGround() < 4;
                return false;
            },
            25.0);  // top speed is reached well before the end of the 1 km floor
        EXPECT_GT(v.speed(), c.low) << static_cast<int>(c.kind);
        EXPECT_LT(v.speed(), c.high) << static_cast<int>(c.kind);
        EXPECT_GT(lowestUp, 0.99f) << static_cast<int>(c.kind);
        EXPECT_EQ(airborneSteps, 0) << static_cast<int>(c.kind);
        EXPECT_NEAR(v.object().position().x, 0.0f, 0.5f);  // straight on
        world().destroy(v.object());
        eng().runFrame();
    }
}

// Positive steering turns right (heading yaw grows), negative left, at a crawl and at top
// speed, for the car and the bus, and full lock never lifts the vehicle off its wheels.
TEST_F(VehicleTest, FullLockTurnsTheWayItIsSteeredWithoutRolling) {
    struct Case {
        vehicle::VehicleKind kind;
        float steer;
        float throttleSeconds;  // straight run-up before the wheel is turned
        bool playerAxes;        // "Vertical" and "Horizontal" instead of the override
    };
    using vehicle::VehicleKind;
    for (const Case c :
         {Case{VehicleKind::Car, 1.0f, 2.0f, true}, Case{VehicleKind::Car, -1.0f, 2.0f, true},
          Case{VehicleKind::Car, 1.0f, 20.0f, false}, Case{VehicleKind::Car, -1.0f, 20.0f, false},
          Case{VehicleKind::Bus, 1.0f, 25.0f, false},
          Case{VehicleKind::Bus, -1.0f, 25.0f, false}}) {
        const std::string label =
            fmt::format("kind {} steer {} after {} s{}", static_cast<int>(c.kind), c.steer,
                        c.throttleSeconds, c.playerAxes ? " by the axes" : "");
        VehicleController& v = car(c.kind);
        eng().runFor(1.0);
        auto drive = [&](float steer) {
            if (!c.playerAxes) return v.setInputOverride(1.0f, 0.0f, steer);
            keys().setAxis("Vertical", 1.0f);
            keys().setAxis("Horizontal", steer);
        };
        drive(0.0f);
        eng().runFor(c.throttleSeconds);
        const float entrySpeed = v.speed();
        drive(c.steer);
        float lowestUp = 1.0f;
        int fewWheelSteps = 0;
        eng().runUntil(
            [&] {
                lowestUp = std::min(lowestUp, v.object().up().y);
                fewWheelSteps += v.wheelsOnGround() < 3;
                return false;
            },
            1.0);
        // One second into the turn the heading has swung to the steered side.
        const Vec3 f = v.object().forward();
        EXPECT_GT(f.x * c.steer, 0.2f) << label << " entry " << entrySpeed;
        eng().runUntil(
            [&] {
                lowestUp = std::min(lowestUp, v.object().up().y);
                fewWheelSteps += v.wheelsOnGround() < 3;
                return false;
            },
            6.0);
        EXPECT_GT(lowestUp, 0.95f) << label;
        EXPECT_EQ(fewWheelSteps, 0) << label;
        EXPECT_GT(v.speed(), 10.0f) << label;  // still driving, not spun to a stop
        keys().setAxis("Vertical", 0.0f);
        keys().setAxis("Horizontal", 0.0f);
        world().destroy(v.object());
        eng().runFrame();
    }
}

// Rolling hills of up to about 11 degrees on a height field: full throttle with a weave of
// the wheel keeps the car and the bus upright and on their wheels.
TEST_F(VehicleTest, DrivesOverGentleHillsOfAHeightFieldWithoutFlipping) {
    constexpr int kSamples = 97;
    constexpr float kSide = 600.0f, kHeight = 10.0f;
    SceneObject& hills = world().createObject("hills");
    hills.setPosition({-0.5f * kSide, 0.0f, -0.5f * kSide});
    auto& terrain = hills.addComponent<TerrainCollider>();
    terrain.resolution = kSamples;
    terrain.size = {kSide, kHeight, kSide};
    auto heightAt = [&](float x, float z) {  // world x, z to a fraction of kHeight
        return 0.5f + 0.45f * std::sin(x / 25.0f) * std::cos(z / 30.0f);
    };
    const float cell = kSide / (kSamples - 1);
    for (int iz = 0; iz < kSamples; ++iz)
        for (int ix = 0; ix < kSamples; ++ix)
            terrain.heights.push_back(heightAt(static_cast<float>(ix) * cell - 0.5f * kSide,
                                               static_cast<float>(iz) * cell - 0.5f * kSide));
    for (const auto kind : {vehicle::VehicleKind::Car, vehicle::VehicleKind::Bus}) {
        VehicleController& v = car(kind);
        const Vec3 start(0.0f, heightAt(0.0f, -250.0f) * kHeight + 0.5f, -250.0f);
        v.object().setPosition(start);
        eng().runFor(1.0);
        EXPECT_GE(v.wheelsOnGround(), 3) << static_cast<int>(kind);
        float lowestUp = 1.0f;
        int fewWheelSteps = 0;
        eng().runUntil(
            [&] {
                const double t = eng().time().time;
                v.setInputOverride(1.0f, 0.0f, 0.5f * static_cast<float>(std::sin(t)));
                lowestUp = std::min(lowestUp, v.object().up().y);
                fewWheelSteps += v.wheelsOnGround() < 2;
                return false;
            },
            14.0);
        EXPECT_GT(lowestUp, 0.9f) << static_cast<int>(kind);
        EXPECT_EQ(fewWheelSteps, 0) << static_cast<int>(kind);
        EXPECT_GT(v.object().position().z - start.z, 150.0f) << static_cast<int>(kind);
        world().destroy(v.object());
        eng().runFrame();
    }
}

TEST_F(VehicleTest, LockedCarDoesNotMoveHorizontallyUnderFullThrottle) {
    VehicleController& v = car();
    auto* rb = v.getComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    const Vec3 start = v.object().position();
    keys().setAxis("Vertical", 1.0f);
    eng().runFor(3.0);
    EXPECT_NEAR(v.object().position().x, start.x, 0.02f);
    EXPECT_NEAR(v.object().position().z, start.z, 0.02f);
    EXPECT_LT(v.object().position().y, start.y);  // it still settles on its wheels
    rb->constraints = RigidbodyConstraints::None;
    eng().runFor(2.0);
    EXPECT_GT(v.object().position().z, start.z + 2.0f);
}

TEST_F(VehicleTest, SoundsFollowTheGamesSoundRule) {
    for (const bool allowed : {true, false}) {
        vehicle::installSoundRule(eng(), [allowed] { return allowed; });
        VehicleController& v = car();
        AudioClip* clip = eng().assets().clip("sounds/engine_start.wav");
        auto& start = world().createObject("start").addComponent<AudioSource>();
        auto& idle = world().createObject("idle").addComponent<AudioSource>();
        auto& brake = world().createObject("brake").addComponent<AudioSource>();
        for (AudioSource* s : {&start, &idle, &brake})
            s->clip = clip;
        v.engineStartSound = &start;
        v.engineIdleSound = &idle;
        v.brakeSound = &brake;
        eng().runFor(1.0);
        v.setInputOverride(1.0f, 0.0f, 0.0f);
        eng().runUntil([&] { return v.speed() > 40.0f; }, 10.0);
        v.setInputOverride(0.0f, 1.0f, 0.0f);  // a hard stop
        eng().runFrames(3);
        EXPECT_EQ(start.volume, allowed ? 1.0f : 0.0f) << allowed;
        EXPECT_EQ(idle.isPlaying(), allowed) << allowed;
        EXPECT_EQ(brake.volume > 0.0f, allowed) << allowed;
        for (AudioSource* s : {&start, &idle, &brake})
            world().destroy(s->object());
        world().destroy(v.object());
        eng().runFrame();
    }
}

// The running-engine loop rises in pitch with the speed, and at one speed it is louder while
// the throttle is down than when coasting.
TEST_F(VehicleTest, EngineLoopPitchFollowsSpeedAndVolumeFollowsThrottle) {
    VehicleController& v = car();
    auto& run = world().createObject("run").addComponent<AudioSource>();
    run.clip = eng().assets().clip("sounds/engine_loop.wav");
    v.engineRunSound = &run;
    eng().runFor(1.0);
    std::vector<float> pitches{run.pitch};
    v.setInputOverride(1.0f, 0.0f, 0.0f);
    for (const float kmh : {30.0f, 60.0f, 90.0f}) {
        ASSERT_TRUE(eng().runUntil([&] { return v.speed() >= kmh; }, 20.0)) << kmh;
        eng().runFrame();
        pitches.push_back(run.pitch);
    }
    EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end())) << fmt::format("{}", pitches);
    EXPECT_GT(pitches.back(), pitches.front() * 1.5f) << fmt::format("{}", pitches);
    const float pulling = run.volume;
    v.setInputOverride(0.0f, 0.0f, 0.0f);
    eng().runFrames(2);
    EXPECT_LT(run.volume, pulling - 0.2f);
    EXPECT_GT(v.speed(), 80.0f);  // the same speed, give or take
}

TEST_F(VehicleTest, TouchButtonRisesAndFallsAtItsRates) {
    auto& b = world().createObject("gas").addComponent<vehicle::TouchButton>();
    b.sensitivity = 2.0f;
    b.gravity = 4.0f;
    b.setHeld(true);
    eng().runFor(0.25);
    EXPECT_NEAR(b.value(), 0.5f, 0.05f);
    eng().runFor(1.0);
    EXPECT_EQ(b.value(), 1.0f);
    b.setHeld(false);
    eng().runFor(0.125);
    EXPECT_NEAR(b.value(), 0.5f, 0.05f);
    eng().runFor(1.0);
    EXPECT_EQ(b.value(), 0.0f);
}

TEST_F(VehicleTest, ButtonsDriveTheCar) {
    VehicleController& v = car();
    auto& gas = world().createObject("gas").addComponent<vehicle::TouchButton>();
    v.gasButton = &gas;
    eng().runFor(1.0);
    gas.setHeld(true);
    EXPECT_GT(timeTo(v, 20.0f, 8.0), 0.0);
}

// Records the hook order and changes the target the way the game's hooks do.
struct HookedCamera : vehicle::ChaseCamera {
    void targetHook() override {
        order.push_back("target");
        if (next) playerCar = std::exchange(next, nullptr);
    }
    void viewHook() override {
        order.push_back("view");
        seenTarget = playerCar;
    }
    std::vector<std::string> order;
    SceneObject* next = nullptr;
    SceneObject* seenTarget = nullptr;
};

TEST_F(VehicleTest, ChaseCameraRunsItsHooksFirstThenFollows) {
    SceneObject& a = world().createObject("a");
    SceneObject& b = world().createObject("b");
    b.setPosition({100, 0, 0});
    auto& cam = world().createObject("camera").addComponent<HookedCamera>();
    cam.playerCar = &a;
    cam.next = &b;
    eng().runFrame();
    EXPECT_EQ(cam.order, (std::vector<std::string>{"target", "view"}));
    EXPECT_EQ(cam.seenTarget, &b);  // the first hook's change is seen before following
    eng().runFor(5.0);
    const Vec3 p = cam.object().position();
    EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z) - b.position()), cam.distance, 0.2f);
    EXPECT_NEAR(p.y, cam.height, 0.2f);
    cam.setEnabled(false);
    b.setPosition({200, 0, 0});
    eng().runFor(1.0);
    EXPECT_EQ(cam.object().position(), p);
}

// A bus is framed from as far behind its rear and as high above its roof as a car is: the
// camera never ends up inside or against a long, tall body.
TEST_F(VehicleTest, ChaseCameraFramesABusLikeACarFromBehindItsRearAndAboveItsRoof) {
    struct Body {
        Vec3 size, center;
    };
    auto& cam = world().createObject("camera").addComponent<vehicle::ChaseCamera>();
    float carGap = 0.0f, carRise = 0.0f;
    for (const Body body :
         {Body{{1.9f, 1.2f, 4.2f}, {0, 0.95f, 0}}, Body{{2.55f, 4.05f, 10.5f}, {0, 2.525f, 0}}}) {
        SceneObject& target = world().createObject("vehicle");
        auto& box = target.addComponent<BoxCollider>();
        box.size = body.size;
        box.center = body.center;
        cam.playerCar = &target;
        cam.snap();
        const Vec3 p = cam.object().position();
        const float gap = -p.z - 0.5f * body.size.z;  // behind the rear end (facing +z)
        const float rise = p.y - (body.center.y + 0.5f * body.size.y);  // above the roof
        if (carGap == 0.0f) {
            carGap = gap;
            carRise = rise;
            EXPECT_GT(rise, 0.0f);
        } else {
            EXPECT_NEAR(gap, carGap, 0.01f);
            EXPECT_NEAR(rise, carRise, 0.01f);
        }
        world().destroy(target);
        eng().runFrame();
    }
}

// Pulled in, the camera comes down along the line it looks at the car over, so the road
// beyond the roof stays in view; at the framed distance it keeps its set height.
TEST_F(VehicleTest, ChaseCameraPulledInComesDownAlongItsLineOfSight) {
    auto& cam = world().createObject("camera").addComponent<vehicle::ChaseCamera>();
    SceneObject& car = world().createObject("car");
    cam.playerCar = &car;
    struct Case {
        float distance, height;
    };
    for (const Case c : {Case{10.0f, cam.height}, Case{5.0f, 0.5f * (cam.height + cam.lookHeight)},
                         Case{20.0f, cam.height}}) {
        SCOPED_TRACE(c.distance);
        cam.distance = c.distance;
        cam.snap();
        EXPECT_NEAR(cam.object().position().y, c.height, 1e-4f);
        EXPECT_NEAR(-cam.object().position().z, c.distance, 1e-4f);
    }
}

}  // namespace

namespace {

// The physics test scene in the assets loads and its car drives on it.
TEST_F(VehicleTest, PhysicsTestSceneIsDrivable) {
    std::ifstream in(engine::findAssetDir() + "/scenes/physics_test.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(loadSceneJson(text.str()));
    eng().runFor(1.0);
    VehicleController* v = world().findComponent<VehicleController>();
    ASSERT_NE(v, nullptr);
    const float z0 = v->object().position().z;
    keys().setAxis("Vertical", 1.0f);
    eng().runFor(2.0);
    EXPECT_GT(v->object().position().z, z0 + 5.0f);
    EXPECT_GT(v->speed(), 15.0f);
}

}  // namespace

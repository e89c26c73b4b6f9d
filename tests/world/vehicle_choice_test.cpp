// The chosen vehicle in the real level scene: the camera follows it, a bus from the bus page is
// what drives, the stored colour is on the car, each model handles as itself, and its engine
// sounds and the level's music follow speed, throttle and the sound switch.
#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <set>

#include "app/autopilot.h"
#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/ClrScript.h"
#include "game/level/LevelChaseCamera.h"
#include "game/level/level_starts.h"
#include "game/state/environment_codes.h"
#include "game/state/vehicle_choice.h"
#include "vehicle/vehicle_controller.h"
#include "world_test.h"

namespace world_tests {
namespace {

using vehicle::VehicleController;

class VehicleChoice : public WorldTest {
protected:
    game::LevelChaseCamera& camera() {
        auto* c = world().findComponent<game::LevelChaseCamera>();
        if (!c) throw std::runtime_error("no vehicle camera in the scene");
        return *c;
    }
    VehicleController& controller() {
        auto* v = vehicle();
        if (!v) throw std::runtime_error("no active vehicle");
        return *v->getComponent<VehicleController>();
    }
    engine::AudioSource& sound(const char* name) {
        engine::SceneObject* s = vehicle()->findChild(name);
        if (!s) throw std::runtime_error(std::string("no sound ") + name);
        return *s->getComponent<engine::AudioSource>();
    }
    std::string paint() {
        return vehicle()->getComponent<engine::MeshRenderer>()->materials.at(0)->name();
    }
};

// Every "player" value, cars and buses: the object switched on and its name in the scene.
const std::pair<int, const char*> kChoices[] = {{0, "Jeep"},       {1, "Suv"},  {2, "Prado"},
                                                {3, "RangeRover"}, {4, "Bus0"}, {5, "Bus1"},
                                                {6, "Bus2"},       {7, "Bus3"}, {8, "Bus4"}};

TEST_F(VehicleChoice, TheCameraFollowsTheVehicleSwitchedOnAtSetUp) {
    for (const auto& [choice, name] : kChoices) {
        SCOPED_TRACE(name);
        loadLevel(2, choice);
        // Straight on at full throttle: no follower may stand on that stretch of road.
        world().find("Traffic")->setActive(false);
        eng().runFrame();
        ASSERT_NE(vehicle(), nullptr);
        EXPECT_EQ(vehicle()->name(), name);
        EXPECT_EQ(camera().playerCar, vehicle());
        controller().setInputOverride(1.0f, 0.0f, 0.0f);
        eng().runFor(5.0);
        EXPECT_GT(controller().speed(), 20.0f);
        EXPECT_LT(glm::distance(camera().object().position(), vehicle()->position()), 20.0f);
    }
}

// An environment visit drives the chosen car or bus too: it alone is switched on, at the
// environment's start, and it drives.
TEST_F(VehicleChoice, AnEnvironmentVisitDrivesTheChosenVehicleFromItsStart) {
    const game::Environment envs[] = {game::Environment::City, game::Environment::Desert,
                                      game::Environment::Forest};
    size_t k = 0;
    for (const auto& [choice, name] : kChoices) {
        const game::Environment env = envs[k++ % std::size(envs)];
        SCOPED_TRACE(fmt::format("{} in environment {}", name, game::codeOf(env)));
        eng().settings().setInt(game::keys::kEnv, game::codeOf(env));
        loadLevel(7, choice);
        eng().runFrame();
        ASSERT_NE(vehicle(), nullptr);
        EXPECT_EQ(vehicle()->name(), name);
        EXPECT_EQ(world().countWithTag("Player"), 1u);
        const engine::Vec3 at = vehicle()->position();
        const engine::Vec3 start = game::environmentStart(env)->vehicle;
        EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 2.0f);
        EXPECT_EQ(camera().playerCar, vehicle());
        controller().setInputOverride(1.0f, 0.0f, 0.0f);
        eng().runFor(3.0);
        EXPECT_GT(controller().speed(), 10.0f);
    }
    eng().settings().setInt(game::keys::kEnv, 0);
}

TEST_F(VehicleChoice, EachBusOfTheBusPageDrivesAndWinsALevelTunedAsABus) {
    const float carMass = [&] {
        loadLevel(4, 0);
        eng().runFrame();
        return controller().tuning.mass;
    }();
    for (int bus = 0; bus < game::kBusCount; ++bus) {
        SCOPED_TRACE(bus);
        loadLevel(4, game::busChoice(bus));
        eng().runFrame();
        EXPECT_EQ(vehicle()->name(), fmt::format("Bus{}", bus));
        EXPECT_EQ(world().countWithTag("Player"), 1u);
        EXPECT_EQ(controller().kind, vehicle::VehicleKind::Bus);
        EXPECT_GT(controller().tuning.mass, 2 * carMass);
        curbside::Autopilot pilot(eng());
        pilot.beginLevel();
        const bool won = eng().runUntil(
            [&] {
                pilot.step();
                return world().find("Cmpltpanel") || lostPanelShown();
            },
            240.0);
        EXPECT_TRUE(won && !lostPanelShown()) << logText();
    }
}

TEST_F(VehicleChoice, EveryModelHasItsOwnHandling) {
    std::set<std::tuple<float, float, float, float>> seen;
    for (const auto& [choice, name] : kChoices) {
        loadLevel(1, choice);
        eng().runFrame();
        const vehicle::VehicleTuning& t = controller().tuning;
        seen.insert({t.maxSpeed, t.engineForce / t.mass, t.frictionSlip, t.mass});
        const bool bus = choice >= game::kFirstBusChoice;
        EXPECT_EQ(controller().kind == vehicle::VehicleKind::Bus, bus) << name;
        // Believable: cars 1.2 to 2.6 t and 120 to 200 km/h, buses 4 to 15 t and 60 to 110.
        EXPECT_GE(t.mass, bus ? 4000.0f : 1200.0f) << name;
        EXPECT_LE(t.mass, bus ? 15000.0f : 2600.0f) << name;
        EXPECT_GE(t.maxSpeed, bus ? 60.0f : 120.0f) << name;
        EXPECT_LE(t.maxSpeed, bus ? 110.0f : 200.0f) << name;
    }
    EXPECT_EQ(seen.size(), std::size(kChoices));
}

TEST_F(VehicleChoice, TheDrivenCarWearsTheStoredColour) {
    const char* const byCode[] = {nullptr,          "game/paint_blue",   "game/paint_black",
                                  "game/paint_red", "game/paint_silver", "game/paint_brown"};
    for (int car = 0; car < game::kCarCount; ++car) {
        for (int code = 1; code <= 5; ++code) {
            SCOPED_TRACE(fmt::format("car {} colour {}", car, code));
            eng().settings().setInt(game::keys::kCarColor, code);
            loadLevel(3, car);
            eng().runFrame();
            EXPECT_EQ(paint(), byCode[code]);
        }
    }
    // Never chosen: each car keeps its own paint.
    eng().settings().setInt(game::keys::kCarColor, 0);
    loadLevel(3, 0);
    eng().runFrame();
    EXPECT_EQ(paint(), "game/paint_green");
}

TEST_F(VehicleChoice, ThePaintButtonSwitchesBetweenTheStoredColourAndItsOtherPaint) {
    game::ClrScript::pradoclr = false;
    eng().settings().setInt(game::keys::kCarColor, 4);
    loadLevel(3, 2);
    eng().runFrame();
    EXPECT_EQ(paint(), "game/paint_silver");
    auto* toggle = vehicle()->getComponent<game::ClrScript>();
    ASSERT_NE(toggle, nullptr);
    toggle->clr();
    EXPECT_EQ(paint(), "game/paint_brown");
    toggle->clr();
    EXPECT_EQ(paint(), "game/paint_silver");
    EXPECT_FALSE(game::ClrScript::pradoclr);
}

TEST_F(VehicleChoice, EngineSoundFollowsSpeedAndThrottleAndTheSoundSwitch) {
    for (const int choice : {1, game::busChoice(2)}) {
        SCOPED_TRACE(choice);
        eng().settings().setInt(game::keys::kSoundOnOff, 0);
        loadLevel(2, choice);
        // Open road ahead: a follower waiting in front of the vehicle would hold it back.
        world().find("Traffic")->setActive(false);
        eng().runFrame();
        engine::AudioSource& run = sound("EngineRun");
        EXPECT_TRUE(sound("EngineIdle").isPlaying());
        EXPECT_TRUE(run.isPlaying());
        EXPECT_EQ(sound("EngineStart").volume, 1.0f);
        EXPECT_TRUE(world().find("Music")->getComponent<engine::AudioSource>()->isPlaying());
        const float idlePitch = run.pitch, idleVolume = run.volume;
        controller().setInputOverride(1.0f, 0.0f, 0.0f);
        eng().runUntil([&] { return controller().speed() > 40.0f; }, 20.0);
        eng().runFrame();
        EXPECT_GT(run.pitch, idlePitch + 0.3f);
        EXPECT_GT(run.volume, idleVolume + 0.3f);
        controller().setInputOverride(0.0f, 1.0f, 0.0f);  // a hard stop squeals
        eng().runFrames(5);
        EXPECT_GT(sound("Brake").volume, 0.0f);
        EXPECT_TRUE(sound("Brake").isPlaying());

        // Sound off: the engine and the music fall silent at once, the brake stays at 0.
        eng().settings().setInt(game::keys::kSoundOnOff, 1);
        eng().runFrames(2);
        EXPECT_FALSE(run.isPlaying());
        EXPECT_FALSE(sound("EngineIdle").isPlaying());
        EXPECT_EQ(sound("Brake").volume, 0.0f);
        EXPECT_FALSE(world().find("Music")->getComponent<engine::AudioSource>()->isPlaying());
    }
}

}  // namespace
}  // namespace world_tests

// Physics benchmarks: a step with 200 boxes resting on a terrain and one driving car, a step
// of one car driving on a level-sized terrain among trigger boxes (most switched off, as in
// the level scene), 4,000 ray casts against 2,000 static colliders, and level 1 driven by the
// autopilot from a fresh data folder, with the baked navigation meshes and without them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_install.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_types.h"

namespace {

using namespace engine;

// Sets up only the vehicle types and physics, without setUpGame, so the steps below carry none of
// the game's other systems.
std::unique_ptr<Engine> makeEngine() {
    EngineConfig config;
    config.dataDir = "/tmp/curbside-bench";
    config.echoLogToStderr = false;
    auto e = std::make_unique<Engine>(config);
    vehicle::registerTypes(e->registry());
    installPhysics(*e);
    return e;
}

void BM_StepBoxesOnTerrainWithCar(benchmark::State& state) {
    auto e = makeEngine();
    World& w = e->world();
    SceneObject& ground = w.createObject("terrain");
    ground.setPosition({-100, 0, -100});
    auto& t = ground.addComponent<TerrainCollider>();
    // 65 samples a side make 64 cells of 3.125 over the 200-wide ground, and heights must hold 65
    // * 65 values to match.
    t.resolution = 65;
    t.size = {200, 4, 200};
    t.heights.assign(65 * 65, 0.0f);
    // Gives a slight, repeatable roughness: (i * 7) % 5 runs through 0, 2, 4, 1, 3, so heights lie
    // between 0 and 0.08 in steps of 0.02.
    for (int i = 0; i < 65 * 65; ++i)
        t.heights[static_cast<size_t>(i)] = 0.1f * static_cast<float>((i * 7) % 5) / 5.0f;
    for (int i = 0; i < 200; ++i) {
        SceneObject& b = w.createObject("box");
        // Twenty boxes to a row, ten rows, 4 apart: box 0 stands at (-40, 2, -20) and box 199 at
        // (36, 2, 16). The car starts at z -60, clear of them.
        b.setPosition({static_cast<float>(i % 20) * 4.0f - 40.0f, 2.0f,
                       static_cast<float>(i / 20) * 4.0f - 20.0f});
        b.addComponent<BoxCollider>();
        b.addComponent<Rigidbody>().mass = 10.0f;
    }
    SceneObject& car = w.createObject("car");
    car.setPosition({0, 1.5f, -60});
    car.addComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
    car.addComponent<Rigidbody>();
    auto& v = car.addComponent<vehicle::VehicleController>();
    e->runFor(3.0);  // boxes settle
    // Set only after the boxes have settled, so the car has no driving input until the timed part
    // begins.
    v.setInputOverride(1.0f, 0.0f, 0.0f);
    PhysicsWorld& physics = *physicsOf(*e);
    for (auto _ : state) {
        // One fixed update pass (the car's input) and one physics step.
        e->world().dispatch(FrameList::FixedUpdate);
        // The step comes after the FixedUpdate pass so that it acts on this pass's input. Calling
        // both directly keeps the rest of a frame out of the figure.
        physics.fixedStep(0.02);
    }
}
BENCHMARK(BM_StepBoxesOnTerrainWithCar)->Unit(benchmark::kMicrosecond);

void BM_StepCarOnLevelTerrainAmongTriggers(benchmark::State& state) {
    auto e = makeEngine();
    World& w = e->world();
    // 169 samples make 168 cells of 5 over the 840-wide ground.
    constexpr int kSamples = 169;
    SceneObject& ground = w.createObject("terrain");
    ground.setPosition({-420, 0, -420});
    auto& t = ground.addComponent<TerrainCollider>();
    t.resolution = kSamples;
    t.size = {840, 31, 840};
    // Heights are stored row by row, with x running fastest. The waves keep them between 0.28 and
    // 0.32.
    for (int iz = 0; iz < kSamples; ++iz)
        for (int ix = 0; ix < kSamples; ++ix)
            t.heights.push_back(0.3f + 0.02f * std::sin(0.1f * static_cast<float>(ix)) *
                                           std::cos(0.13f * static_cast<float>(iz)));
    // 400 checkpoint-sized triggers over the level; three in four belong to other levels.
    for (int i = 0; i < 400; ++i) {
        // Twenty by twenty zones, 40 apart, from -400 to 360 on both axes.
        SceneObject& zone = w.createObject("zone");
        zone.setPosition({static_cast<float>(i % 20) * 40.0f - 400.0f, 12.0f,
                          static_cast<float>(i / 20) * 40.0f - 400.0f});
        auto& box = zone.addComponent<BoxCollider>();
        box.size = {8, 6, 8};
        box.isTrigger = true;
        // Leaves 100 of the 400 active. A row holds 20 zones, a multiple of 4, so the active ones
        // line up in five columns, at x -400, -240, -80, 80 and 240.
        zone.setActive(i % 4 == 0);
    }
    SceneObject& car = w.createObject("car");
    car.setPosition({-380, 12.0f, -390});
    auto& box = car.addComponent<BoxCollider>();
    box.size = {1.9f, 1.2f, 4.2f};
    // Lifts the box so that its underside is 0.95 - 0.6 = 0.35 above the car's origin.
    box.center = {0, 0.95f, 0};
    car.addComponent<Rigidbody>();
    auto& v = car.addComponent<vehicle::VehicleController>();
    // Gives the car, created at height 12, a second of simulation before timing starts.
    e->runFor(1.0);
    PhysicsWorld& physics = *physicsOf(*e);
    for (auto _ : state) {
        // Circle at a steady speed so the car stays on the terrain however long this runs.
        v.setInputOverride(v.speed() < 50.0f ? 1.0f : 0.0f, 0.0f, 0.3f);
        e->world().dispatch(FrameList::FixedUpdate);
        physics.fixedStep(0.02);
    }
    // These show whether the figure is of a driving car: the speed should be near the 50 at which
    // the throttle is cut, and up near 1 means it is still on its wheels.
    state.counters["km/h"] = v.speed();
    state.counters["up"] = car.up().y;
}
BENCHMARK(BM_StepCarOnLevelTerrainAmongTriggers)->Unit(benchmark::kMicrosecond);

void BM_FollowerRays(benchmark::State& state) {
    auto e = makeEngine();
    World& w = e->world();
    // Fifty props to a row, forty rows, 20 apart.
    for (int i = 0; i < 2000; ++i) {
        SceneObject& o = w.createObject("prop");
        o.setPosition(
            {static_cast<float>(i % 50) * 20.0f, 0.5f, static_cast<float>(i / 50) * 20.0f});
        o.addComponent<BoxCollider>().size = {2, 1, 2};
    }
    PhysicsWorld& physics = *physicsOf(*e);
    e->runFrame();
    RaycastHit hit;
    for (auto _ : state) {
        int hits = 0;
        // 1000 points with four rays each make the 4,000 casts of one pass. Points lie 40 to a
        // row, 25 by 32 apart, so f = 41 casts from (30, 1, 37).
        for (int f = 0; f < 1000; ++f) {
            const Vec3 at(static_cast<float>(f % 40) * 25.0f + 5.0f, 1.0f,
                          static_cast<float>(f / 40) * 32.0f + 5.0f);
            hits += physics.raycast(at, {0, 0, 1}, 10.0f, hit);
            hits += physics.raycast(at, {0, 0, -1}, 8.0f, hit);
            hits += physics.raycast(at, {1, 0, 0}, 5.0f, hit);
            hits += physics.raycast(at, {-1, 0, 0}, 5.0f, hit);
        }
        // Uses the sum, so the compiler cannot drop the casts.
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_FollowerRays)->Unit(benchmark::kMicrosecond);

// The game's assets with the baked navigation meshes left out, as before they were baked.
std::string assetsWithoutBakedMeshes() {
    namespace fs = std::filesystem;
    // Made absolute because a relative link target is resolved from the link's own folder and
    // would miss the assets.
    const fs::path source = fs::absolute(engine::EngineConfig{}.assetDir);
    const fs::path copy = fs::temp_directory_path() / "curbside-bench-unbaked";
    // Clears an earlier run's copy, whose links would make the calls below throw. remove_all
    // deletes the links themselves, not what they point to.
    fs::remove_all(copy);
    fs::create_directories(copy / "navigation");
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().filename() != "navigation")
            fs::create_directory_symlink(e.path(), copy / e.path().filename());
    // The navigation folder is a real one holding just the agents file; everything else in the
    // source folder is reached through links.
    fs::copy_file(source / "navigation/agents.json", copy / "navigation/agents.json");
    return copy.string();
}

// Level 1 from a fresh data folder, start-up included: simulated seconds per wall second.
void BM_FirstLevelFromFreshDataFolder(benchmark::State& state) {
    const bool baked = state.range(0) != 0;
    EngineConfig config;
    if (!baked) config.assetDir = assetsWithoutBakedMeshes();
    config.echoLogToStderr = false;
    double simulated = 0.0;
    for (auto _ : state) {
        // Declared before the engine and so destroyed after it: the folder outlives the engine
        // that uses it, and each pass starts with a new one.
        curbside::ScratchDataDir fresh;
        config.dataDir = fresh.path();
        Engine e(config);
        if (!curbside::setUpGame(e)) state.SkipWithError("no build settings");
        std::ostringstream report;
        curbside::AutoplayOptions options;
        options.levels = "1";
        options.vehicle = 0;
        if (curbside::runAutoplay(e, options, report) != 0)
            state.SkipWithError(report.str().c_str());
        // The engine is new in each pass, so its clock holds this run's simulated seconds alone,
        // and the sum covers all passes.
        simulated += e.time().realtimeSinceStartup;
    }
    // kIsRate divides the sum by the measured time, which UseRealTime makes wall time: 120
    // simulated seconds in 4 wall seconds would show as 30.
    state.counters["simulated_s_per_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstLevelFromFreshDataFolder)
    ->ArgName("baked")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

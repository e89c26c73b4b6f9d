// Traffic and the boat: 1,000 path followers with the default sensing range walking loops in
// the level scene (behaviour and ray casts against the real world's colliders), and the boat's
// physics step, and a whole headless level frame with the scene's own traffic. The whole-frame
// cases run with the simulation detail of the game (far followers stepped every 2nd to 16th
// frame) and with every follower stepped every frame. A counting allocator shows that neither
// the followers nor the boat allocates per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/game_setup.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/simulation_detail.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/PAthFollow.h"
#include "game/scene_tags.h"
#include "game/state/settings_keys.h"
#include "game/water/BoatController.h"
#include "game/water/WaterSurface.h"

namespace {
std::atomic<long> gAllocations{0};  // operator new calls since the start
}

// GCC pairs the inlined free() below with the replaced new and warns; the pair is ours and
// matches (malloc in new, free in delete).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "curbside-bench-traffic").string();
    c.echoLogToStderr = false;
    return c;
}

// The level scene with `count` followers on square loops of 40 m spread over the town; as
// `vehicles` they are tagged traffic and carry a car's kinematic body, two to a loop 20 m
// apart, so that their rays see each other and physics moves their bodies. Without `detail`
// every follower is stepped every frame, however far from the player's vehicle.
std::vector<game::PAthFollow*> levelWithFollowers(engine::Engine& eng, int count,
                                                  bool vehicles = false, bool detail = true) {
    std::vector<game::PAthFollow*> followers;
    if (!curbside::setUpGame(eng)) return followers;
    if (!detail) engine::simulationDetailOf(eng)->setBands({});
    eng.settings().setInt(game::keys::kLevelNumber, 12);
    engine::SceneLoader loader(eng);
    if (!loader.read("scenes/game.json")) return followers;
    loader.commit();
    engine::World& world = eng.world();
    for (int i = 0; i < count; ++i) {
        const int loop = vehicles ? i / 2 : i;
        const engine::Vec3 base(-400.0f + 25.0f * (loop % 32), 0.5f, -400.0f + 25.0f * (loop / 32));
        engine::SceneObject& f = world.createObject("follower" + std::to_string(i));
        f.setPosition(base + (vehicles && i % 2 ? engine::Vec3(0, 0, 20) : engine::Vec3(0.0f)));
        f.addComponent<engine::AudioSource>();
        if (vehicles) {
            f.setTag(game::tags::kTraffic);
            auto& body = f.addComponent<engine::Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            auto& box = f.addComponent<engine::BoxCollider>();
            box.size = {1.95f, 1.3f, 4.5f};
            box.center = {0.0f, 1.0f, 0.0f};
        }
        auto& follow = f.addComponent<game::PAthFollow>();
        if (vehicles) follow.height = 1.2f;
        const engine::Vec3 corners[] = {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
        for (const engine::Vec3& c : corners) {
            engine::SceneObject& wp = world.createObject("wp");
            wp.setPosition(base + c);
            follow.wayPointList.push_back(&wp);
        }
        followers.push_back(&follow);
    }
    eng.runFrames(2);  // starts run, the loops begin
    return followers;
}

void BM_PathFollowersInTheLevel(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    // Each follower's whole per-frame work: none of them waits for a later frame.
    const auto followers = levelWithFollowers(eng, static_cast<int>(state.range(0)), false, false);
    if (followers.empty()) {
        state.SkipWithError("level set-up failed");
        return;
    }
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        for (game::PAthFollow* f : followers)
            if (f->nowMove) f->update();  // a held follower's stop would start a sequence
        allocations += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_PathFollowersInTheLevel)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same number of followers as traffic vehicles with bodies, two to a loop: a whole
// headless frame (behaviours, ray casts, the physics step moving 1,000 kinematic bodies).
void BM_TrafficVehiclesInTheLevel(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    const auto followers =
        levelWithFollowers(eng, static_cast<int>(state.range(0)), true, state.range(1) != 0);
    if (followers.empty()) {
        state.SkipWithError("level set-up failed");
        return;
    }
    eng.runFrames(60);
    for (auto _ : state)
        eng.runFrames(1);
}
BENCHMARK(BM_TrafficVehiclesInTheLevel)
    ->ArgNames({"followers", "detail"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

// A whole headless frame of level 12 with the scene's own traffic, pedestrians and
// navigation-mesh car: behaviours, ray casts and the physics step, as the autoplay runs it.
void BM_LevelFrameWithItsTraffic(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    // The level alone: none of the benchmark's own followers.
    levelWithFollowers(eng, 0, false, state.range(0) != 0);
    if (!eng.world().findWithTag(game::tags::kTraffic)) {
        state.SkipWithError("level set-up failed");
        return;
    }
    eng.runFrames(120);  // the navigation-mesh car starts a second in
    for (auto _ : state)
        eng.runFrames(1);
}
BENCHMARK(BM_LevelFrameWithItsTraffic)
    ->ArgName("detail")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

void BM_BoatPhysicsStep(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) {
        state.SkipWithError("game set-up failed");
        return;
    }
    engine::World& world = eng.world();
    engine::SceneObject& lake = world.createObject("lake");
    lake.setPosition({0, -50, 0});
    lake.addComponent<engine::BoxCollider>().size = {2000, 100, 2000};
    lake.addComponent<game::WaterSurface>();
    engine::SceneObject& boatObject = world.createObject("boat");
    boatObject.setPosition({0, 0.5f, 0});
    boatObject.addComponent<engine::BoxCollider>().size = {3, 3, 6};
    auto& boat = boatObject.addComponent<game::BoatController>();
    eng.runFrames(5);
    if (!boat.inWater()) {
        state.SkipWithError("the boat is not in the water");
        return;
    }
    long allocations = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng.runFrame();  // the water trigger reports the boat again
        state.ResumeTiming();
        const long before = gAllocations.load();
        boat.fixedUpdate();
        allocations += gAllocations.load() - before;
        ++steps;
    }
    state.counters["allocs_per_step"] =
        steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_BoatPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

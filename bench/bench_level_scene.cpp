// The level scene's load: reading and building the generated world (streets, town, places,
// every level's zones) from assets/scenes/game.json: the whole file, its compiling into a build
// plan, a rebuild from the plan as a new attempt at a level does it, and the teardown before.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "game/state/settings_keys.h"

namespace {

constexpr const char* kLevelScene = "scenes/game.json";

engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "curbside-bench-level").string();
    c.echoLogToStderr = false;
    return c;
}

// File to live objects: parse, create, wake (level 12 set up, as a player would load it).
void BM_LoadLevelSceneFile(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) state.SkipWithError("game set-up failed");
    eng.settings().setInt(game::keys::kLevelNumber, 12);
    for (auto _ : state) {
        engine::SceneLoader loader(eng);
        if (!loader.read(kLevelScene)) state.SkipWithError("load failed");
        loader.commit();
        state.PauseTiming();
        eng.world().unloadScene();
        state.ResumeTiming();
    }
    state.counters["KB"] =
        static_cast<double>(std::filesystem::file_size(eng.assets().path(kLevelScene)) / 1024);
}
BENCHMARK(BM_LoadLevelSceneFile)->Unit(benchmark::kMillisecond);

// The parsed document compiled into a build plan, as the first load of the level does it: the
// document is handed over and dropped after (both timed).
void BM_CompileLevelScene(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) state.SkipWithError("game set-up failed");
    std::ifstream in(eng.assets().path(kLevelScene));
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (auto _ : state) {
        state.PauseTiming();
        nlohmann::json copy = scene;
        state.ResumeTiming();
        std::unique_ptr<engine::ScenePlan> plan =
            engine::SceneLoader(eng).compile(std::move(copy), kLevelScene);
        if (!plan) state.SkipWithError("compile failed");
        copy = nlohmann::json();
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_CompileLevelScene)->Unit(benchmark::kMillisecond);

// The compiled plan kept in memory: what a restart of the level costs.
void BM_RebuildLevelSceneFromPlan(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) state.SkipWithError("game set-up failed");
    eng.settings().setInt(game::keys::kLevelNumber, 12);
    // The heap the parsed document takes, and the plan that replaces it.
    const size_t before = mallinfo2().uordblks;
    std::unique_ptr<engine::ScenePlan> plan;
    {
        std::ifstream in(eng.assets().path(kLevelScene));
        nlohmann::json scene = nlohmann::json::parse(in);
        state.counters["document_KB"] = static_cast<double>(mallinfo2().uordblks - before) / 1024;
        plan = engine::SceneLoader(eng).compile(std::move(scene), kLevelScene);
    }
    state.counters["plan_KB"] = static_cast<double>(mallinfo2().uordblks - before) / 1024;
    if (!plan) state.SkipWithError("compile failed");
    for (auto _ : state) {
        engine::SceneLoader loader(eng);
        if (!loader.build(*plan)) state.SkipWithError("load failed");
        loader.commit();
        state.PauseTiming();
        eng.world().unloadScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildLevelSceneFromPlan)->Unit(benchmark::kMillisecond);

// Tearing the level down, as each restart does before it builds again.
void BM_UnloadLevelScene(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) state.SkipWithError("game set-up failed");
    eng.settings().setInt(game::keys::kLevelNumber, 12);
    std::unique_ptr<engine::ScenePlan> plan;
    {
        std::ifstream in(eng.assets().path(kLevelScene));
        plan = engine::SceneLoader(eng).compile(nlohmann::json::parse(in), kLevelScene);
    }
    if (!plan) state.SkipWithError("compile failed");
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneLoader loader(eng);
        if (!loader.build(*plan)) state.SkipWithError("load failed");
        loader.commit();
        state.ResumeTiming();
        eng.world().unloadScene();
    }
}
BENCHMARK(BM_UnloadLevelScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The level scene's load: reading and building the generated world (streets, town, places,
// every level's zones) from assets/scenes/game.json: the whole file (from its baked plan, as
// the game loads it, and from its JSON alone), the reading of the baked plan, its compiling
// into a build plan, a rebuild from the plan as a new attempt at a level does it, and the
// teardown before.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "engine/core/scene_plan_file.h"
#include "engine/platform/file_io.h"
#include "game/state/settings_keys.h"

namespace {

constexpr const char* kLevelScene = "scenes/game.json";

engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "curbside-bench-level").string();
    c.echoLogToStderr = false;
    return c;
}

// File to live objects: read, create, wake (level 12 set up, as a player would load it). With
// baked=1 the plan baked beside the scene is read, as the game does; with baked=0 the JSON is
// compiled as it is read, as when there is no baked plan or it does not match.
void BM_LoadLevelSceneFile(benchmark::State& state) {
    const bool baked = state.range(0) != 0;
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) state.SkipWithError("game set-up failed");
    eng.settings().setInt(game::keys::kLevelNumber, 12);
    for (auto _ : state) {
        engine::SceneLoader loader(eng);
        std::unique_ptr<engine::ScenePlan> plan;
        if (baked) {
            plan = loader.compileFile(kLevelScene);
        } else {
            std::string text;
            if (loader.readText(kLevelScene, text)) plan = loader.compileText(text, kLevelScene);
        }
        if (!plan || !loader.build(*plan)) state.SkipWithError("load failed");
        loader.commit();
        state.PauseTiming();
        eng.world().unloadScene();
        plan.reset();
        state.ResumeTiming();
    }
    state.counters["KB"] =
        static_cast<double>(std::filesystem::file_size(eng.assets().path(kLevelScene)) / 1024);
    state.counters["plan_KB"] = static_cast<double>(
        std::filesystem::file_size(eng.assets().path(engine::ScenePlanFile::pathFor(kLevelScene))) /
        1024);
}
BENCHMARK(BM_LoadLevelSceneFile)->ArgName("baked")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The baked plan's bytes, already in memory, checked against the scene text and read into a
// plan (the hash of the text is timed too: the game takes it on every first load).
void BM_ReadBakedLevelScenePlan(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    if (!curbside::setUpGame(eng)) state.SkipWithError("game set-up failed");
    engine::FileSystem& fs = engine::FileSystem::os();
    const engine::FileRead text = engine::readWholeFile(fs, eng.assets().path(kLevelScene),
                                                        engine::SceneLoader::kMaxFileBytes);
    const engine::FileRead baked =
        engine::readWholeFile(fs, eng.assets().path(engine::ScenePlanFile::pathFor(kLevelScene)),
                              engine::ScenePlanFile::kMaxFileBytes);
    for (auto _ : state) {
        std::string why;
        auto plan =
            engine::ScenePlanFile::read(baked.bytes, engine::ScenePlanFile::keyOf(text.bytes),
                                        kLevelScene, eng.registry(), why);
        if (!plan) state.SkipWithError(why.c_str());
        state.PauseTiming();
        plan.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadBakedLevelScenePlan)->Unit(benchmark::kMillisecond);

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

// Engine core figures: per-frame dispatch, tag look-ups, waiting sequences, scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"

namespace {

struct Spinner : engine::Behaviour {
    void update() override { ++ticks; }
    int ticks = 0;
};

struct Waiter : engine::Behaviour {
    engine::Sequence loop() {
        while (true)
            co_await engine::WaitForSeconds{1000.0};
    }
};

engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "curbside-bench").string();
    c.echoLogToStderr = false;
    return c;
}

void BM_FrameWithUpdatingBehaviours(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    for (int i = 0; i < state.range(0); ++i)
        eng.world().createObject("spinner").addComponent<Spinner>();
    eng.runFrame();
    for (auto _ : state)
        eng.runFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindAllWithTag(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = eng.world().createObject("o");
        if (i % (state.range(0) / 10) == 0) o.setTag("Cubes");
    }
    std::vector<engine::SceneObject*> found;
    for (auto _ : state) {
        eng.world().findAllWithTag("Cubes", found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_FindAllWithTag)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_FrameWithWaitingSequences(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    for (int i = 0; i < state.range(0); ++i) {
        auto& w = eng.world().createObject("waiter").addComponent<Waiter>();
        w.startSequence(w.loop());
    }
    eng.runFrame();
    for (auto _ : state)
        eng.runFrame();
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneFile(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    // A scene of `n` objects, each with a mesh renderer, a fifth of them tagged.
    nlohmann::json scene = {{"objects", nlohmann::json::array()}};
    for (int i = 0; i < state.range(0); ++i) {
        nlohmann::json o = {{"id", "o" + std::to_string(i)},
                            {"name", "Object " + std::to_string(i)},
                            {"position", {i % 100, 0, i / 100}},
                            {"components", {{{"type", "MeshRenderer"}, {"mesh", "box"}}}}};
        if (i % 5 == 0) o["tag"] = "Cubes";
        scene["objects"].push_back(o);
    }
    const std::string path = eng.assets().assetDir() + "/../build/bench_scene.json";
    std::ofstream(path) << scene.dump();
    for (auto _ : state) {
        engine::SceneLoader loader(eng);
        if (!loader.read("../build/bench_scene.json")) state.SkipWithError("load failed");
        loader.commit();
        state.PauseTiming();
        eng.world().unloadScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneFile)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

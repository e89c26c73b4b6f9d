// Engine core figures: per-frame dispatch, object churn and toggles in a large scene, pose
// reads through a hierarchy, tag and name look-ups, waiting sequences, scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"

namespace {

// The update is a single increment, so the frame figures show mostly the cost of dispatch.
struct Spinner : engine::Behaviour {
    void update() override { ++ticks; }
    int ticks = 0;
};

// With a 1000-second wait, a frame mostly finds sequences that are not yet due. The loop waits
// again after waking, so none of them runs out.
struct Waiter : engine::Behaviour {
    engine::Sequence loop() {
        while (true)
            co_await engine::WaitForSeconds{1000.0};
    }
};

engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "curbside-bench").string();
    // Log lines on stderr would mix with the benchmark's report and add their own cost.
    c.echoLogToStderr = false;
    return c;
}

void BM_FrameWithUpdatingBehaviours(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    for (int i = 0; i < state.range(0); ++i)
        eng.world().createObject("spinner").addComponent<Spinner>();
    // One frame outside the timed loop, so the first frame after 10,000 creations is not counted.
    eng.runFrame();
    for (auto _ : state)
        eng.runFrame();
    // Items are behaviour updates, not frames: 10,000 for each pass.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scene of `count` root objects, each with a behaviour in the Update list.
void fillWithSpinners(engine::World& world, int count, std::vector<engine::SceneObject*>& out) {
    for (int i = 0; i < count; ++i) {
        auto& o = world.createObject("spinner");
        o.addComponent<Spinner>();
        // Keeps plain pointers, so a caller that destroys an object must replace its entry, as the
        // churn benchmark does.
        out.push_back(&o);
    }
}

// One frame's churn: 100 objects destroyed and 100 created among 100,000.
void BM_DestroyAndCreateAmongMany(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    std::vector<engine::SceneObject*> live;
    fillWithSpinners(eng.world(), 100000, live);
    eng.runFrame();
    size_t next = 0;  // oldest live object, destroyed first
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // The slot is refilled at once, so live never keeps a pointer to a destroyed object
            // and the scene stays at 100,000.
            eng.world().destroy(*live[next]);
            live[next] = &eng.world().createObject("spinner");
            live[next]->addComponent<Spinner>();
            // Visits slots 0, 997, 1994 and so on. 997 shares no factor with 100,000, so each slot
            // is used once before any comes round again, and the churn is spread over the whole
            // scene.
            next = (next + 997) % live.size();
        }
        // No frame runs in this loop, so the destroys are processed by an explicit call, inside
        // the timed part.
        eng.world().processDestroys();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_DestroyAndCreateAmongMany)->Unit(benchmark::kMicrosecond);

// 100 objects switched off (or back on) among 100,000.
void BM_ToggleAmongMany(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    std::vector<engine::SceneObject*> live;
    fillWithSpinners(eng.world(), 100000, live);
    eng.runFrame();
    // The objects start active, so the first pass switches off. Each pass picks the same 100
    // slots, 0 to 98,703, and flipping the value afterwards makes each call a real change.
    bool on = false;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            live[(i * 997) % live.size()]->setActive(on);
        on = !on;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ToggleAmongMany)->Unit(benchmark::kMicrosecond);

// 10,000 world-position reads of objects at depth 0 (roots) or deeper under moved parents.
void BM_PoseReadsAtDepth(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    const int depth = static_cast<int>(state.range(0));
    std::vector<engine::SceneObject*> leaves;
    for (int i = 0; i < 10000; ++i) {
        engine::SceneObject* o = nullptr;
        // Builds a chain from the root down: depth 0 gives one object without a parent, depth 3
        // gives four objects, of which the last is the leaf that is read.
        for (int d = 0; d <= depth; ++d) {
            o = &eng.world().createObject("node", o);
            o->setLocalPosition({1.0f, 0.5f, static_cast<float>(i)});
            o->setLocalEulerAngles({0.0f, 10.0f, 0.0f});
        }
        leaves.push_back(o);
    }
    // Nothing moves between passes, so this times the reading of poses at rest.
    for (auto _ : state) {
        engine::Vec3 sum(0.0f);
        for (engine::SceneObject* o : leaves)
            sum += o->position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PoseReadsAtDepth)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    for (int i = 0; i < state.range(0); ++i)
        eng.world().createObject("o" + std::to_string(i));
    // The name created last, "o9999" for 10,000 objects; each name occurs once.
    const std::string wanted = "o" + std::to_string(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(eng.world().find(wanted));
}
BENCHMARK(BM_FindByName)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_FindAllWithTag(benchmark::State& state) {
    engine::Engine eng(quietConfig());
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = eng.world().createObject("o");
        // Tags ten objects whatever the scene's size: every 10th of 100, every 1000th of 10,000.
        // The two figures thus differ by scene size, not by result size. An argument below 10
        // would make the divisor zero.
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
    // The loader is given the same file relative to the asset folder. The build folder beside it
    // must exist, since ofstream creates no folders.
    const std::string path = eng.assets().assetDir() + "/../build/bench_scene.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first read.
    std::ofstream(path) << scene.dump();
    for (auto _ : state) {
        engine::SceneLoader loader(eng);
        if (!loader.read("../build/bench_scene.json")) state.SkipWithError("load failed");
        loader.commit();
        // Unloading is left out of the figure but needed in each pass, so that the next load
        // starts without the last one's objects.
        state.PauseTiming();
        eng.world().unloadScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneFile)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

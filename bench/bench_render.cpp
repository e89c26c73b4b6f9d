// bench_render — frame time of the windowed game at 1280×720: the main menu and a level.
//
// Each iteration is one whole frame through the window (events, game logic, physics, drawing)
// with glFinish, so software renderers are timed for the pixels they really produce. Run
// under Xvfb with Mesa for the figures in the README. `--screenshots DIR` also writes
// DIR/menu.png and DIR/level.png from the benchmarked scenes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "engine/backend/gl_renderer.h"
#include "engine/backend/windowed_runner.h"
#include "engine/core/engine.h"
#include "engine/render/screen_capture.h"
#include "game/state/settings_keys.h"

namespace {

struct Session {
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::WindowedRunner> runner;
};

std::string& screenshotDir() {
    static std::string dir;  // set once from the command line
    return dir;
}

// Opens the game in a hidden 1280×720 window on a scratch data folder and goes to `scene`.
std::unique_ptr<Session> open(const char* scene, int levelNumber, std::string& error) {
    auto s = std::make_unique<Session>();
    s->dataDir =
        std::filesystem::temp_directory_path() / ("curbside-bench-" + std::to_string(::getpid()));
    engine::EngineConfig config;
    config.dataDir = s->dataDir.string();
    config.echoLogToStderr = false;
    s->engine = std::make_unique<engine::Engine>(config);
    if (!curbside::setUpGame(*s->engine)) {
        error = "the game could not be set up";
        return nullptr;
    }
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    o.fixedFrameTime = 1.0 / 60.0;
    s->runner = std::make_unique<engine::WindowedRunner>(*s->engine);
    if (!s->runner->open(o, error)) return nullptr;
    s->engine->settings().setInt(game::keys::kGameFirstTime, 1);
    s->engine->settings().setInt(game::keys::kLevelNumber, levelNumber);
    if (!s->engine->scenes().loadNow(scene)) {
        error = std::string("scene '") + scene + "' did not load";
        return nullptr;
    }
    for (int i = 0; i < 180; ++i)
        s->runner->step();  // past fade-ins and intro
    // A hidden window never swaps, so the warm-up frames may still be queued in the driver;
    // finish them here, or the first timed frame pays for all of them.
    glFinish();
    return s;
}

void close(Session& s) {
    std::string error;
    s.runner->close(error);
    s.runner.reset();
    s.engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(s.dataDir, ec);
}

void benchScene(benchmark::State& state, const char* scene, int level, const char* shotName) {
    std::string error;
    auto s = open(scene, level, error);
    if (!s) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::GlRenderer& renderer = *s->runner->renderer();
    for (auto _ : state) {
        s->runner->step();
        glFinish();
    }
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["gl_errors"] = renderer.glErrorCount();
    if (!screenshotDir().empty()) {
        const std::string path = screenshotDir() + "/" + shotName;
        if (!engine::saveScreenshot(*s->engine, path, error))
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    }
    close(*s);
}

void BM_MainMenuFrame(benchmark::State& state) {
    benchScene(state, "Menu", 1, "menu.png");
}
void BM_LevelFrame(benchmark::State& state) {
    benchScene(state, "Game", 1, "level.png");
}

BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screenshots") == 0) {
            screenshotDir() = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

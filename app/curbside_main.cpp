#include "app/curbside_main.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/autoplay.h"
#include "app/flow_script.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/window_loader.h"
#include "engine/core/engine.h"
#include "engine/platform/asset_locator.h"
#include "game/state/player_options.h"

namespace curbside {

namespace {

// Plays in a window through the window module; false with `error` set when there is no module
// or no window.
bool runWindowed(engine::Engine& engine, const engine::WindowOptions& options, std::string& error) {
    const engine::WindowModule* window = windowModule(error);
    return window && window->runWindowed(engine, options, error);
}

services::AdsSetup adsSetup(const Options& options) {
    services::AdsSetup setup;
    setup.network.fillPercent = options.adFill;
    return setup;
}

bool loadStartScene(engine::Engine& engine, const Options& options) {
    if (!options.scene) return engine.scenes().loadNow(0);
    const std::string& s = *options.scene;
    // The command line has checked that a number fits an int.
    int index = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
    const bool numeric = ec == std::errc() && end == s.data() + s.size();
    return numeric ? engine.scenes().loadNow(index) : engine.scenes().loadNow(s);
}

void runHeadless(engine::Engine& engine, const Options& options) {
    if (options.frames) {
        engine.runFrames(static_cast<int>(*options.frames));
    } else if (options.seconds) {
        engine.runFor(*options.seconds);
    } else {
        while (!engine.quitRequested())
            engine.runFrame();
    }
}

engine::WindowOptions windowOptions(const Options& options) {
    engine::WindowOptions w;
    if (options.frames) w.frames = static_cast<int>(*options.frames);
    if (options.seconds) w.seconds = *options.seconds;
    if (options.screenshot) w.screenshotPath = *options.screenshot;
    return w;
}

// A headless run that still wants a picture draws offscreen, on the simulated clock.
engine::WindowOptions offscreenOptions(const engine::Engine& engine, const Options& options) {
    engine::WindowOptions w = windowOptions(options);
    w.hidden = true;
    w.audio = false;
    w.vsync = false;
    w.maxFps = 0;
    w.fixedFrameTime = engine.config().frameLength;
    return w;
}

int runHeadlessCapture(engine::Engine& engine, const Options& options) {
    engine::WindowOptions w = offscreenOptions(engine, options);
    if (!options.frames && !options.seconds) w.frames = 1;
    std::string error;
    if (!runWindowed(engine, w, error)) {
        std::cerr << "screenshot not written: " << error << "\n";
        return 1;
    }
    return 0;
}

// A script whose last frame should be kept as a picture runs in a hidden window, so that its
// frames are drawn; without one the script still runs and the reason is printed. A picture
// asked for and not written makes the run fail.
int runScript(engine::Engine& engine, const Options& options) {
    if (!options.screenshot) return runFlowScript(engine, *options.script);
    std::string error;
    const engine::WindowModule* window = windowModule(error);
    engine::WindowedRunner* runner =
        window ? window->openRunner(engine, offscreenOptions(engine, options), error) : nullptr;
    const bool drawn = runner != nullptr;
    if (!drawn) std::cerr << "screenshot not written: " << error << "\n";
    const int code = runFlowScript(engine, *options.script);
    if (drawn && !window->closeRunner(runner, error)) {
        std::cerr << "screenshot not written: " << error << "\n";
        return code == 0 ? 1 : code;
    }
    if (drawn) std::cout << "screenshot written to " << *options.screenshot << "\n";
    return drawn || code != 0 ? code : 1;
}

// SDL would fall back to an invisible offscreen window; a player needs a real display.
bool haveDisplay(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return true;
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

}  // namespace

int runProgram(int argc, char** argv) {
    Options options;
    if (auto code = parseOptions(argc, argv, options)) return *code;

    // An autoplay run without a data folder drives on a fresh store, so stored progress and
    // the first-game intro of the player's own store are neither used nor changed.
    std::unique_ptr<ScratchDataDir> scratch;
    engine::EngineConfig config;
    if (options.assetDir) config.assetDir = *options.assetDir;
    std::string why;
    if (!engine::isAssetDir(config.assetDir, why)) {
        std::cerr << "curbside: no game data: "
                  << (config.assetDir.empty() ? "no assets/ beside the program nor "
                                                "../share/curbside; give --assets DIR"
                                              : why)
                  << "\n";
        return kExitNoData;
    }
    config.dataDir = options.dataDir;
    if (options.autoplay && !options.dataDir) {
        scratch = std::make_unique<ScratchDataDir>();
        config.dataDir = scratch->path();
    }
    if (options.identifier) config.identifier = *options.identifier;
    config.windowed = !options.headless && !options.autoplay && !options.script;
    auto engine = std::make_unique<engine::Engine>(config);
    if (!setUpGame(*engine, options.remoteBase, adsSetup(options), options.analyticsUrl)) return 1;
    for (const auto& [key, value] : options.presetKeys)
        engine->settings().setInt(key, value);
    game::applyPlayerOptions(*engine);  // the player's volumes and window mode

    int code = 0;
    if (options.autoplay) {
        AutoplayOptions ap;
        ap.levels = *options.autoplay;
        ap.vehicle = options.vehicle;
        ap.bus = options.bus;
        code = runAutoplay(*engine, ap, std::cout);
    } else if (options.script) {
        if (options.scene && !loadStartScene(*engine, options)) return 1;
        code = runScript(*engine, options);
    } else {
        if (!loadStartScene(*engine, options)) return 1;
        if (options.headless) {
            if (options.screenshot)
                code = runHeadlessCapture(*engine, options);
            else
                runHeadless(*engine, options);
        } else {
            std::string error;
            const bool display = haveDisplay(error);
            if (!display || !runWindowed(*engine, windowOptions(options), error)) {
                if (display && engine->time().frameCount > 0) {
                    std::cerr << error << "\n";
                    code = 1;
                } else {
                    // No display or no window module: show the game working headless.
                    std::cout << "no window (" << error
                              << "): running the headless autopilot on level 1 instead\n";
                    engine.reset();
                    scratch = std::make_unique<ScratchDataDir>();
                    config.dataDir = scratch->path();
                    config.windowed = false;
                    engine = std::make_unique<engine::Engine>(config);
                    if (!setUpGame(*engine, options.remoteBase, adsSetup(options),
                                   options.analyticsUrl))
                        return 1;
                    AutoplayOptions ap;
                    ap.levels = "1";
                    code = runAutoplay(*engine, ap, std::cout);
                }
            }
        }
    }
    engine->log().info("active scene at exit: {0} (build index {1})", engine->scenes().activeName(),
                       engine->scenes().activeBuildIndex());
    engine->shutdown();
    return code;
}

}  // namespace curbside

#include "app/curbside_main.h"

#include <cstdio>

#include "app/flow_script.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "engine/core/engine.h"

namespace curbside {

namespace {

bool loadStartScene(engine::Engine& engine, const Options& options) {
    if (!options.scene) return engine.scenes().loadNow(0);
    const std::string& s = *options.scene;
    const bool numeric = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    return numeric ? engine.scenes().loadNow(std::stoi(s)) : engine.scenes().loadNow(s);
}

int runHeadless(engine::Engine& engine, const Options& options) {
    if (options.frames) {
        engine.runFrames(static_cast<int>(*options.frames));
    } else if (options.seconds) {
        engine.runFor(*options.seconds);
    } else {
        while (!engine.quitRequested())
            engine.runFrame();
    }
    return 0;
}

}  // namespace

int runProgram(int argc, char** argv) {
    Options options;
    if (auto code = parseOptions(argc, argv, options)) return *code;

    engine::EngineConfig config;
    config.dataDir = options.dataDir;
    if (options.identifier) config.identifier = *options.identifier;
    engine::Engine engine(config);
    if (!setUpGame(engine)) return 1;
    for (const auto& [key, value] : options.presetKeys)
        engine.settings().setInt(key, value);

    if (!options.headless) engine.log().info("no window backend in this build; running headless");
    if (!loadStartScene(engine, options)) return 1;
    const int code = runHeadless(engine, options);
    engine.log().info("active scene at exit: {0} (build index {1})", engine.scenes().activeName(),
                      engine.scenes().activeBuildIndex());
    engine.shutdown();
    return code;
}

}  // namespace curbside

// Feeds arbitrary bytes to the scene loader as a scene file: it must refuse or load, never
// crash, and leave nothing behind when it refuses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"

namespace {

engine::Engine& sharedEngine() {
    static engine::Engine* engine = [] {
        engine::EngineConfig config;
        config.dataDir = "/tmp/curbside-fuzz";
        config.echoLogToStderr = false;
        return new engine::Engine(config);
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = sharedEngine();
    const auto scene = nlohmann::json::parse(data, data + size, nullptr, false);
    if (scene.is_discarded()) return 0;
    {
        engine::SceneLoader loader(eng);
        if (loader.readJson(scene, "fuzz")) loader.commit();
    }
    eng.runFrame();
    eng.world().unloadScene();
    if (eng.world().objectCount() != 0) std::abort();
    return 0;
}

// Feeds arbitrary bytes to the scene loader as a scene file: it must refuse or load, never
// crash, and leave nothing behind when it refuses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/scene_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = fuzz_support::sharedEngine();
    std::string error;
    const auto scene = engine::SceneLoader::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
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

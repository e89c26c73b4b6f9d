// Feeds arbitrary bytes to the scene list reader as build.json: a list is taken whole or
// refused whole.
#include <cstdint>
#include <cstdlib>

#include "engine/core/scene_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = fuzz_support::sharedEngine();
    engine::SceneManager& scenes = eng.scenes();
    const std::string path = fuzz_support::scratchFile(data, size, "build.json");
    if (scenes.sceneCount() == 0) scenes.addScene("before", "before.json");
    const int before = scenes.sceneCount();
    // A refused list changes nothing.
    if (!scenes.loadBuildSettings(fuzz_support::assetRelative(eng, path)) &&
        scenes.sceneCount() != before)
        std::abort();
    return 0;
}

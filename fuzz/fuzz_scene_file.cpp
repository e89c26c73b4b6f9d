// Feeds arbitrary bytes to the scene loader as a scene file: it must refuse or load, never
// crash, and leave nothing behind when it refuses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = fuzz_support::sharedEngine();
    fuzz_support::loadSceneBytes(eng, data, size);
    eng.runFrame();
    eng.world().unloadScene();
    if (eng.world().objectCount() != 0) std::abort();
    return 0;
}

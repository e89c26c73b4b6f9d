// Feeds arbitrary bytes to the scene loader as a scene file: it must refuse or load, never
// crash, and leave nothing behind when it refuses. The text compiled as it is read must give
// what the whole parsed document gives: the same refusal, or a plan of the same shape.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/scene_plan.h"
#include "fuzz_support.h"

namespace {

void compareCompiles(engine::Engine& eng, std::string_view text) {
    std::string streamError;
    bool unreadable = false;
    const auto streamed =
        engine::ScenePlan::compileText(text, "fuzz", eng.registry(), streamError, unreadable);
    std::string wholeError;
    std::unique_ptr<engine::ScenePlan> whole;
    nlohmann::json scene = engine::SceneLoader::parse(text, "fuzz", wholeError);
    if (!scene.is_discarded())
        whole = engine::ScenePlan::compile(std::move(scene), "fuzz", eng.registry(), wholeError);
    if (!streamed != !whole || streamError != wholeError) std::abort();
    if (!streamed) return;
    if (streamed->objects().size() != whole->objects().size() ||
        streamed->fields().size() != whole->fields().size())
        std::abort();
    for (size_t i = 0; i < streamed->fields().size(); ++i)
        if (streamed->fields()[i].value != whole->fields()[i].value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = fuzz_support::sharedEngine();
    compareCompiles(eng, std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz_support::loadSceneBytes(eng, data, size);
    eng.runFrame();
    eng.world().unloadScene();
    if (eng.world().objectCount() != 0) std::abort();
    return 0;
}

// Feeds arbitrary bytes to the baked scene plan reader as the body of a plan file (the header
// around them is made valid, so the checks behind the checksum are what stand in the way),
// with every component type of the game registered. A plan it accepts must write back to
// bytes it accepts again, the same bytes each time, and build into the engine and unload to
// nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/game_setup.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "engine/core/scene_plan_file.h"
#include "fuzz_support.h"

namespace {

engine::Engine& gameEngine() {
    static engine::Engine& eng = []() -> engine::Engine& {
        engine::Engine& e = fuzz_support::sharedEngine();
        services::AdsSetup ads;
        ads.network.fillPercent = 0;
        curbside::setUpGame(e, "http://127.0.0.1:9/", ads);  // nothing answers there
        return e;
    }();
    return eng;
}

// A plan file around `body`: the key of an empty scene text and the body's own checksum.
std::string fileAround(std::string_view body) {
    const engine::ScenePlanFile::Key key = engine::ScenePlanFile::keyOf("");
    std::string file = "CURBPLAN";
    const auto put = [&](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(engine::ScenePlanFile::kFormatVersion, 4);
    put(0, 4);
    put(key.size, 8);
    put(key.hash, 8);
    put(body.size(), 8);
    put(engine::ScenePlanFile::hashOf(body), 8);
    file.append(body);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = gameEngine();
    const engine::ScenePlanFile::Key key = engine::ScenePlanFile::keyOf("");
    std::string why;
    auto plan = engine::ScenePlanFile::read(
        fileAround(std::string_view(reinterpret_cast<const char*>(data), size)), key, "fuzz",
        eng.registry(), why);
    if (!plan) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string again = engine::ScenePlanFile::write(*plan, key);
    auto reread = engine::ScenePlanFile::read(again, key, "fuzz", eng.registry(), why);
    if (!reread || engine::ScenePlanFile::write(*reread, key) != again) std::abort();
    engine::SceneLoader loader(eng);
    if (loader.build(*plan)) loader.commit();
    eng.world().unloadScene();
    return 0;
}

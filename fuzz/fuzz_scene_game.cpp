// Feeds arbitrary bytes to the scene loader with every component type of the game registered
// (physics, navigation, vehicles, remote configuration, menus and levels): a scene either is
// refused or loads and runs a few frames, never crashes, and unloads to nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/physics/physics_install.h"
#include "fuzz_support.h"
#include "game/game_types.h"
#include "services/remote/remote_targets.h"
#include "vehicle/vehicle_types.h"

namespace {

engine::Engine& gameEngine() {
    static engine::Engine& eng = []() -> engine::Engine& {
        engine::Engine& e = fuzz_support::sharedEngine();
        engine::installPhysics(e);
        services::installRemote(e, "http://127.0.0.1:9/");  // nothing answers there
        services::registerRemoteTypes(e.registry());
        vehicle::registerTypes(e.registry());
        game::registerTypes(e.registry());
        return e;
    }();
    return eng;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = gameEngine();
    fuzz_support::loadSceneBytes(eng, data, size);
    eng.runFrames(3);
    eng.world().unloadScene();
    eng.runFrame();
    return 0;
}

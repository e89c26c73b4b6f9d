// Feeds arbitrary bytes as a downloaded remote text poured over the game's tuning record: the
// record takes the text or stays as it was, never crashes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/json_overwrite.h"
#include "engine/core/reflection.h"
#include "fuzz_support.h"
#include "services/remote/remote_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& eng = fuzz_support::sharedEngine();
    static const bool registered = [&] {
        services::registerRemoteTypes(eng.registry());
        return true;
    }();
    (void)registered;
    const engine::TypeInfo* type = eng.registry().find("GameTunner");
    if (!type) std::abort();
    std::unique_ptr<engine::Component> record = type->create();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::overwriteFromJson(*type, record.get(), text, eng.registry(), eng.assets(), eng.log());
    return 0;
}

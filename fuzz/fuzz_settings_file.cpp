// Feeds arbitrary bytes to the settings store's file reader: a file it accepts must encode
// back to a file it reads as the same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SettingsStore::Values values;
    std::string reason;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!engine::SettingsStore::decode(bytes, values, reason)) return 0;
    const std::string again = engine::SettingsStore::encode(values);
    engine::SettingsStore::Values round;
    if (!engine::SettingsStore::decode(again, round, reason)) std::abort();
    if (engine::SettingsStore::encode(round) != again) std::abort();
    return 0;
}

// android_bridge — the engine's bridge to the Android runtime, as far as the game reads it:
// the platform kind it runs on and the display metrics of the current activity.
//
// On the desktop the platform kind is the desktop and there is no activity; a stated device
// (platform Android, a density and a screen width) lets tests and a player's phone-sized
// window take the Android paths.
// Depends on: engine systems.
#pragma once

#include <optional>

#include "engine/core/engine_system.h"

namespace sdk::android {

enum class RuntimePlatform { LinuxPlayer, Android };

// What a display reports of itself.
struct DisplayMetrics {
    float xdpi = 0.0f;  // dots per inch across
    float ydpi = 0.0f;  // dots per inch down
    int widthPixels = 0;
    int heightPixels = 0;
};

class AndroidBridge : public engine::EngineSystem {
public:
    AndroidBridge() = default;
    // A bridge that answers as an Android device with `metrics` would.
    explicit AndroidBridge(DisplayMetrics metrics) : device_(metrics) {}

    RuntimePlatform platform() const {
        return device_ ? RuntimePlatform::Android : RuntimePlatform::LinuxPlayer;
    }
    // Fills `out` from the default display of the current activity; false when there is none.
    bool getMetrics(DisplayMetrics& out) const {
        if (!device_) return false;
        out = *device_;
        return true;
    }

private:
    std::optional<DisplayMetrics> device_;  // none on the desktop
};

}  // namespace sdk::android

// window_options — how the windowed runner opens its window and when it stops.
#pragma once

#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Curbside";  // window title
    int width = 1280;                // window size in screen coordinates
    int height = 720;
    bool fullscreen = false;      // start full screen (F11 toggles)
    bool vsync = true;            // wait for the display; frames are capped at `maxFps` anyway
    int maxFps = 120;             // frame cap when vsync is off or unavailable; 0 none
    bool hidden = false;          // render offscreen in a hidden window (captures, tests)
    bool audio = true;            // open the sound device
    double fixedFrameTime = 0.0;  // > 0: a simulated clock of this step instead of real time
    int frames = 0;               // stop after this many frames; 0 runs until quit
    double seconds = 0.0;         // stop after this much real time; 0 runs until quit
    std::string screenshotPath;   // write the last frame here as PNG when the run ends
};

}  // namespace engine

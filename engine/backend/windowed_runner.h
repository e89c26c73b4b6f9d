// windowed_runner — plays the engine in a window: the entry point of windowed play.
//
// `open` creates the SDL window and OpenGL context, installs the SDL input source, opens the
// SDL sound device (silent with one log line when there is none), plugs the OpenGL renderer in
// as the engine's Renderer and gives the engine a wall clock. `step` runs one frame: window
// events (close, resize, F11 full screen, low memory), the memory watch, the engine's frame,
// the swap. `close` writes the requested screenshot from the last frame, flushes the settings
// store and takes everything down again in reverse order. The engine survives the runner; it
// is then headless again.
// Depends on: sdl_window, sdl_input_source, sdl_audio_device, gl_renderer, engine/core.
#pragma once

#include <memory>
#include <string>

#include "engine/backend/sdl_audio_device.h"
#include "engine/backend/sdl_input_source.h"
#include "engine/backend/sdl_window.h"
#include "engine/backend/window_options.h"

namespace engine {

class Engine;
class GlRenderer;

class WindowedRunner {
public:
    explicit WindowedRunner(Engine& engine);
    ~WindowedRunner();
    WindowedRunner(const WindowedRunner&) = delete;
    WindowedRunner& operator=(const WindowedRunner&) = delete;

    // False with `error` set when no window or OpenGL 3.3 context can be had (no display).
    bool open(const WindowOptions& options, std::string& error);
    // One frame; false once the run should end (quit, window closed, frame or time limit).
    bool step();
    // Steps until the run ends, then closes; false when the screenshot could not be written.
    bool run(std::string& error);
    // Idempotent. Writes the screenshot first, if one was asked for; false when that failed.
    bool close(std::string& error);

    bool isOpen() const { return window_.isOpen(); }
    uint64_t frames() const { return frames_; }
    GlRenderer* renderer() const { return renderer_; }
    SdlInputSource& input() { return input_; }
    SdlWindow& window() { return window_; }
    bool soundOpen() const { return audioDevice_.isOpen(); }

private:
    void pumpEvents();
    void syncScreenSize();
    void capFrameRate(Uint64 frameStart) const;

    Engine& engine_;
    WindowOptions options_;  // as opened
    SdlWindow window_;
    SdlInputSource input_;
    SdlAudioDevice audioDevice_;
    GlRenderer* renderer_ = nullptr;  // owned by the engine's system list
    uint64_t frames_ = 0;             // frames run since open
    double startedAt_ = 0.0;          // engine real time at open
    bool closeRequested_ = false;     // the window was closed
    int sleepTimeout_ = 0;            // screen sleep setting applied last
    bool fullscreen_ = false;         // window mode applied last
};

// Opens a window, plays until the player quits or closes it (or the limits of `options`
// end the run), writes the screenshot if asked, and closes. False with `error` set when the
// window could not be opened or the screenshot not written.
bool runWindowed(Engine& engine, const WindowOptions& options, std::string& error);

}  // namespace engine

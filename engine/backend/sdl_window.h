// sdl_window — an SDL2 window with an OpenGL 3.3 core context.
//
// Resizable, optionally full screen (desktop resolution) and vsynced. Depends on: SDL2 video,
// libepoxy (resolves GL entry points against the context SDL creates).
#pragma once

#include <SDL.h>

#include <string>

#include "engine/backend/window_options.h"
#include "engine/core/math.h"

namespace engine {

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow() { close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with `error` set when there is no display or no OpenGL 3.3 core context.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    void swap() { SDL_GL_SwapWindow(window_); }
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    Vec2 windowSize() const;    // screen coordinates
    Vec2 drawableSize() const;  // pixels
    bool vsyncActive() const { return vsync_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    SDL_Window* handle() const { return window_; }
    std::string glVersion() const;

private:
    SDL_Window* window_ = nullptr;  // null when closed
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;       // the driver accepted a swap interval
    bool subsystems_ = false;  // we initialised SDL video and controllers
};

}  // namespace engine

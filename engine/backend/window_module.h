// window_module — the windowed backend as one table of entry points.
//
// The curbside program does not link the windowed backend: it opens it as a module when it
// wants a window (app/window_loader), so a headless run never maps SDL2, libepoxy and the
// forty-odd libraries behind them. The module's one exported name, curbside_window_module(),
// gives this table; a program that links the backend in (the window tests) has the same name.
// Depends on: window_options.
#pragma once

#include <string>

#include "engine/backend/window_options.h"

namespace engine {

class Engine;
class WindowedRunner;

struct WindowModule {
    // As runWindowed().
    bool (*runWindowed)(Engine& engine, const WindowOptions& options, std::string& error);
    // A runner with its window open on `engine`; null, with `error` set, when none can be had.
    WindowedRunner* (*openRunner)(Engine& engine, const WindowOptions& options, std::string& error);
    // Closes `runner` (writing its screenshot) and deletes it; false when the screenshot was
    // asked for and not written.
    bool (*closeRunner)(WindowedRunner* runner, std::string& error);
};

}  // namespace engine

extern "C" const engine::WindowModule* curbside_window_module();

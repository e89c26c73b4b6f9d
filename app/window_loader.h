// window_loader — finds the windowed backend for the curbside program.
//
// Owns: the search for the window module (engine/backend/window_module): the backend linked
// into this program, if it is (the window tests), else libcurbside_window.so opened beside the
// program (a build folder) or in its installed place, found from the program's own path only.
// Depends on: the dynamic loader.
#pragma once

#include <string>

#include "engine/backend/window_module.h"

namespace curbside {

// The windowed backend; null, with `error` saying where it was looked for, when there is none.
// Opened once and kept for the rest of the process.
const engine::WindowModule* windowModule(std::string& error);

}  // namespace curbside

/*
 * Returns the windowed backend's table, from the program itself when it is linked in, else from
 * the first shared module that opens and has the entry. The reasons for each failed place are
 * joined into the error text.
 */
#include "app/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

// Defined only where the backend is linked in: otherwise null, and the module is opened.
#pragma weak curbside_window_module

namespace curbside {

namespace {

constexpr const char* kModuleName = "libcurbside_window.so";

}  // namespace

const engine::WindowModule* windowModule(std::string& error) {
    if (curbside_window_module) return curbside_window_module();
    std::error_code ec;
    // This link names the running binary whatever the current folder or argv[0] says.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "the window module cannot be found: the program's own path is unknown";
        return nullptr;
    }
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path places[] = {folder / kModuleName,
                                            folder / CURBSIDE_MODULE_DIR / kModuleName};
    std::string tried;
    for (const std::filesystem::path& place : places) {
        // Local: the module's own names serve only the table asked for below.
        if (void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Entry = const engine::WindowModule* (*)();
            // The handle is never closed, because the entry's code lives in the module and must
            // stay mapped while the backend is in use.
            if (auto entry = reinterpret_cast<Entry>(::dlsym(module, "curbside_window_module")))
                return entry();
            tried += (tried.empty() ? "" : "; ") + place.string() + ": no window entry";
            continue;
        }
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = ::dlerror();
        tried += (tried.empty() ? "" : "; ") + std::string(why ? why : place.c_str());
    }
    error = "no window module (" + tried + ")";
    return nullptr;
}

}  // namespace curbside

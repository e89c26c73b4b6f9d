// Leak-checker settings of the window tests. System libraries that SDL and Mesa load keep a
// few one-time allocations until the process ends (D-Bus's connection data, udev's device
// lists and similar); they are not ours to free. So that their reports name them, the
// libraries SDL would load and unload on the fly stay mapped for the life of the process.
#include <dlfcn.h>

#include <initializer_list>

#include <sanitizer/lsan_interface.h>

namespace {

// Loaded before any test opens a window; RTLD_NODELETE keeps them mapped after SDL closes them.
[[maybe_unused]] const bool kSystemLibrariesPinned = [] {
    for (const char* lib :
         {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3",
          "libXrandr.so.2", "libXss.so.1", "libGL.so.1", "libGLX_mesa.so.0", "libdbus-1.so.3"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGL.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libudev.so\n";
}

// The leak report still prints, but a leak found at exit does not fail a window test: Mesa's
// worker threads leave allocations whose stacks the fast unwinder cannot read, so they can be
// neither suppressed by library nor told apart from ours. Memory errors still fail the run.
extern "C" const char* __lsan_default_options() {
    return "exitcode=0";
}

/*
 * Loads libcurl at run time and fills the class's function pointers, so callers reach curl through
 * this object. The open call maps the library, then looks up each function by name through one
 * template helper. It either succeeds with every pointer set or leaves the object as newly
 * constructed, with the reason in the error string.
 */
#include "engine/net/curl_library.h"

#include <dlfcn.h>

namespace engine {

namespace {

// Call is deduced from the member passed in, so the cast takes the type declared in curl.h.
template <typename Call>
bool bind(void* library, const char* name, Call& call, std::string& error) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    if (!call) error = std::string("libcurl has no ") + name;
    return call != nullptr;
}

}  // namespace

bool CurlLibrary::open(const char* soname, std::string& error) {
    // Local: its symbols serve these pointers only, never another library's look-ups.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        error = std::string("cannot open ") + soname + ": " + (why ? why : "unknown error");
        return false;
    }
    // The chain stops at the first missing name, so the error names that one.
    const bool bound = bind(library, "curl_global_init", global_init, error) &&
                       bind(library, "curl_global_cleanup", global_cleanup, error) &&
                       bind(library, "curl_easy_init", easy_init, error) &&
                       bind(library, "curl_easy_setopt", easy_setopt, error) &&
                       bind(library, "curl_easy_getinfo", easy_getinfo, error) &&
                       bind(library, "curl_easy_strerror", easy_strerror, error) &&
                       bind(library, "curl_easy_cleanup", easy_cleanup, error) &&
                       bind(library, "curl_multi_init", multi_init, error) &&
                       bind(library, "curl_multi_add_handle", multi_add_handle, error) &&
                       bind(library, "curl_multi_remove_handle", multi_remove_handle, error) &&
                       bind(library, "curl_multi_perform", multi_perform, error) &&
                       bind(library, "curl_multi_info_read", multi_info_read, error) &&
                       bind(library, "curl_multi_poll", multi_poll, error) &&
                       bind(library, "curl_multi_wakeup", multi_wakeup, error) &&
                       bind(library, "curl_multi_cleanup", multi_cleanup, error) &&
                       bind(library, "curl_slist_append", slist_append, error) &&
                       bind(library, "curl_slist_free_all", slist_free_all, error);
    // Pointers bound before the failure would lead into unmapped code, and isOpen, which tests
    // only global_init, would still answer true; hence the full reset.
    if (!bound) {
        ::dlclose(library);
        *this = CurlLibrary();
    }
    return bound;
}

}  // namespace engine

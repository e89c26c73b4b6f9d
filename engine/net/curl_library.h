// curl_library — libcurl, opened on first use instead of linked into the program.
//
// Owns: the handle of the loaded library and typed pointers to the calls the HTTP client makes
// (each has the type of its declaration in curl.h). libcurl brings some thirty libraries of
// its own (TLS, Kerberos, LDAP, SSH, compression), whose mapping and start-up cost every run a
// few milliseconds; a run that fetches nothing (a headless autoplay, most tests) never opens
// them. A library once opened is never closed: libcurl's TLS library registers handlers that
// run at the process's exit.
// Depends on: libcurl (its headers at build time, the library at run time), the dynamic loader.
#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

class CurlLibrary {
public:
    // The soname of the libcurl the build was made against.
    static constexpr const char* kSoname = "libcurl.so.4";

    // Opens `soname` (again, if the process has it open already: the loader counts) and binds
    // every call; false with `error` set when it or one of the calls is missing.
    bool open(const char* soname, std::string& error);
    bool isOpen() const { return global_init != nullptr; }

    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

}  // namespace engine

/*
 * Prepares the data folder when constructed, then serves requests from the rest of the engine.
 * Addresses and files pass a check, are recorded, and go to a child process only in windowed runs.
 * Memory readings flow from watchMemory through observeAvailableMemory to notifyLowMemory, and a
 * flag keeps one shortage from being announced twice. Low-memory and focus listeners draw their
 * ids from one counter, and each list is copied before its listeners are called.
 */
#include "engine/platform/application.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

#ifndef CURBSIDE_APP_IDENTIFIER
#define CURBSIDE_APP_IDENTIFIER "com.curbside.game"
#endif

namespace engine {

namespace {

namespace fs = std::filesystem;

std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Once the path is absolute this works on the text alone, so the folder need not exist yet and
// symlinks stay unresolved. With /home/u as the current folder, "data/../save/" becomes
// "/home/u/save". The size test keeps "/" itself from being emptied.
std::string normalised(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    std::string text = (ec ? path : absolute).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string homeFolder() {
    // A relative HOME is treated like an unset one, since the data folder would otherwise depend
    // on the current folder.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        // The strings of `entry` live in `buffer`, so the folder is copied into the returned
        // string before the buffer goes away.
        return found->pw_dir;
    }
    return {};
}

// mkdir -p with mode 0700 for every folder it creates. Returns what failed, or an empty text.
std::string makeFolders(const std::string& path) {
    fs::path sofar;
    // Creates one prefix at a time: for "/a/b" first "/a", then "/a/b". The root needs no
    // creating, and a trailing slash yields an empty part that is skipped.
    for (const fs::path& part : fs::path(path)) {
        sofar /= part;
        if (part == "/" || part.empty()) continue;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
            return sofar.string() + ": " + errnoText(errno);
        }
    }
    // EEXIST above also covers a plain file of that name, so the finished path still has to prove
    // that it is a folder.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path + ": " + errnoText(errno);
    if (!S_ISDIR(st.st_mode)) return path + ": not a folder";
    return {};
}

// Why `url` may not be handed to xdg-open, or an empty text when it may.
std::string refusalReason(std::string_view url) {
    if (url.empty()) return "empty address";
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) return "spaces, control or non-ASCII characters";
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "no scheme";
    std::string scheme;
    for (unsigned char c : url.substr(0, colon)) {
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
            rest[2] == '#') {
            return "web address without a host";
        }
        return {};
    }
    if (scheme == "market") return rest.empty() ? "empty store address" : std::string();
    return "scheme \"" + scheme + "\" is not opened (only http, https and market)";
}

// For log lines about refused addresses, which may hold anything.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // A newline becomes the text \x0a, so a refused address cannot begin a log line of its
        // own. Bytes from 0x80 up pass unchanged.
        if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// One field of /proc/meminfo ("MemTotal:", "MemAvailable:") in megabytes, or -1 when absent.
int meminfoMB(std::string_view field) {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    long long kilobytes = 0;
    std::string unit;
    // Expects a name and a number on every line; getline then drops the unit. A line of another
    // form ends the loop with -1. "MemTotal: 16384000 kB" gives 16000.
    while (meminfo >> name >> kilobytes) {
        std::getline(meminfo, unit);
        if (name == field && kilobytes >= 0) return static_cast<int>(kilobytes / 1024);
    }
    return -1;
}

int readSystemMemoryMB() {
    if (const int total = meminfoMB("MemTotal:"); total > 0) return total;
    // No /proc (a sandbox): ask libc instead.
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) {
        // Widened before the multiplication, because the byte count can exceed a 32-bit long.
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }
    return 0;
}

}  // namespace

Application::Application(Log& log, std::optional<std::string> dataDir)
    : log_(log), identifier_(CURBSIDE_APP_IDENTIFIER) {
    // An empty option counts as no option.
    std::string chosen = dataDir && !dataDir->empty() ? *dataDir : defaultDataPath();
    if (chosen.empty()) {
        chosen = "curbside-data";
        log_.warning("no home folder found; keeping data in ./{}", chosen);
    }
    // Made absolute now, so a later change of the current folder does not move the data, even for
    // the relative fallback.
    dataPath_ = normalised(chosen);
    if (std::string error = makeFolders(dataPath_); !error.empty()) {
        log_.error("cannot create the data folder {}: {}", dataPath_, error);
    }
}

std::string Application::defaultDataPath() {
    // The XDG base directory rules: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return normalised(fs::path(xdg) / "curbside");
    }
    const std::string home = homeFolder();
    // The empty result tells the constructor to use its fallback folder.
    if (home.empty()) return {};
    return normalised(fs::path(home) / ".local" / "share" / "curbside");
}

void Application::openUrl(const std::string& url) {
    if (std::string reason = refusalReason(url); !reason.empty()) {
        log_.warning("open url refused ({}): {}", reason, printable(url));
        return;
    }
    // Recorded before the start, so the entry stays even if xdg-open cannot be run.
    openedUrls_.push_back(url);
    log_.info("open url: {}", url);
    if (windowed_) startOpener(url, "url");
}

void Application::openFile(const std::string& path) {
    std::error_code ec;
    const bool plain = !path.empty() && path[0] == '/' &&
                       std::none_of(path.begin(), path.end(),
                                    [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // The check follows symlinks, so a link to a regular file passes. With `ec` given, a failed
    // lookup counts as a refusal instead of throwing. The leading slash required above also means
    // xdg-open cannot read the path as an option.
    if (!plain || !fs::is_regular_file(path, ec)) {
        log_.warning("open file refused (not a regular file by absolute path): {}",
                     printable(path));
        return;
    }
    openedFiles_.push_back(path);
    log_.info("open file: {}", path);
    if (windowed_) startOpener(path, "file");
}

// Starts `xdg-open TARGET` (an address or a file) with an argument vector, in its own process group
// (a Ctrl+C meant for the game does not reach the browser), stdin from /dev/null, default signal
// dispositions and an empty signal mask. A detached thread waits for that one child so it never
// lingers as a zombie; no process-wide SIGCHLD handler is installed, and nothing waits on the main
// thread.
void Application::startOpener(const std::string& target, const char* kind) {
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so the child would otherwise inherit any that this
    // process ignores.
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) {
        sigaddset(&defaults, sig);
    }
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    // Group 0 gives the child a new group numbered by its own pid. The settings on `attributes`
    // take effect only through the matching flags below.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::string program = "xdg-open";
    // argv needs writable characters, so the target is copied; both strings must live until
    // posix_spawnp returns.
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number itself, so errno is not consulted here.
    if (rc != 0) {
        log_.error("cannot open {} {}: xdg-open: {}", kind, target, errnoText(rc));
        return;
    }
    try {
        // The pid is captured by value because the thread outlives this call.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        // Out of threads: reap it if it is already done; otherwise it stays a zombie until exit.
        int status = 0;
        ::waitpid(pid, &status, WNOHANG);
        log_.warning("xdg-open {} started but cannot be waited for: {}", pid, e.what());
    }
}

void Application::quit() {
    // Repeated requests are harmless, and only the first is logged.
    if (!quitRequested_) log_.info("quit requested");
    quitRequested_ = true;
}

int Application::systemMemoryMB() const {
    // An unknown size, 0, is cached too, so a failed reading is not tried again.
    if (!systemMemoryMB_) systemMemoryMB_ = readSystemMemoryMB();
    return *systemMemoryMB_;
}

Application::ListenerId Application::addLowMemoryListener(std::function<void()> listener) {
    // Because the counter is shared with the focus listeners, an id given to the wrong remove
    // function matches nothing.
    lowMemoryListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Application::removeLowMemoryListener(ListenerId id) {
    std::erase_if(lowMemoryListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Application::notifyLowMemory() {
    log_.info("low memory: notifying {} listeners", lowMemoryListeners_.size());
    // A listener removed during the round is still called from this copy, so whatever it captured
    // must stay alive until the round ends.
    const auto listeners = lowMemoryListeners_;  // listeners may change the list
    for (const auto& [id, listener] : listeners) {
        // Calling an empty std::function would throw, so such entries are skipped.
        if (listener) listener();
    }
}

void Application::watchMemory() {
    // The steady clock ignores changes of the wall clock. The stored time starts far in the past,
    // so the first call normally reads at once.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now - lastMemoryWatch_ < kMemoryWatchSeconds) return;
    // Set before the read, so a failed read also waits out the interval.
    lastMemoryWatch_ = now;
    // -1 means no reading; passed on, it would look like exhausted memory.
    if (const int available = meminfoMB("MemAvailable:"); available >= 0)
        observeAvailableMemory(available);
}

void Application::observeAvailableMemory(int availableMB) {
    const double total = systemMemoryMB();
    if (total <= 0) return;
    // With 16000 MB in total, a reading below 800 notifies and only one above 1600 arms the notice
    // again. Readings between the two change nothing, which prevents a flood of notices around the
    // limit. The flag is set before the listeners run, so a low reading reported from inside one
    // does not notify again.
    if (!memoryLow_ && availableMB < total * kLowMemoryShare) {
        memoryLow_ = true;
        log_.warning("low memory: {} MB of {} MB available", availableMB, systemMemoryMB());
        notifyLowMemory();
    } else if (memoryLow_ && availableMB > total * kLowMemoryShare * 2.0) {
        memoryLow_ = false;
    }
}

Application::ListenerId Application::addFocusListener(std::function<void(bool)> listener) {
    // A new listener is not told the present state; its first call comes with the next change.
    focusListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Application::removeFocusListener(ListenerId id) {
    std::erase_if(focusListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Application::notifyFocus(bool foreground) {
    if (foreground == foreground_) return;  // focus and minimise events come in pairs
    // Stored before the calls, so a listener that asks inForeground() gets the new state.
    foreground_ = foreground;
    const auto listeners = focusListeners_;  // listeners may change the list
    for (const auto& [id, listener] : listeners) {
        if (listener) listener(foreground);
    }
}

}  // namespace engine

// application — the engine's application services.
//
// Owns: the persistent data folder, the application identifier, opening web and store addresses,
// the quit request, the screen sleep setting, the device's memory size and the low-memory
// notification.
// Depends on: engine/core/log; POSIX (posix_spawnp for xdg-open, /proc/meminfo).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Log;

class Application {
public:
    // Screen sleep timeouts, as a conventional engine has them: never dim the screen, or leave it
    // to the system (the default). Other values are seconds.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    // `dataDir` is the --data-dir option; without it the data folder is defaultDataPath().
    // The folder (and any missing parent, mode 0700 as XDG asks) is created if missing; a
    // failure is logged and the path kept, so later writes report their own failures.
    // `log` must outlive the application.
    explicit Application(Log& log, std::optional<std::string> dataDir = std::nullopt);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // `$XDG_DATA_HOME/curbside` when XDG_DATA_HOME is an absolute path, else
    // `$HOME/.local/share/curbside` (home from the password database when HOME is unset).
    static std::string defaultDataPath();

    // The data folder: absolute, without a trailing slash (the store is dataPath() + "/settings").
    const std::string& dataPath() const { return dataPath_; }

    // The package identifier, a build setting (CURBSIDE_APP_IDENTIFIER, default
    // "com.curbside.game"); tests and tools may replace it.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Windowed runs really open addresses; headless runs only record and log them.
    void setWindowed(bool windowed) { windowed_ = windowed; }
    bool windowed() const { return windowed_; }

    // The player's window mode. A windowed run applies a change before its next frame (and
    // F11 flips it); headless runs only keep the choice.
    void setFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }
    bool fullscreen() const { return fullscreen_; }

    // Opens a web or store address. Only http:, https: (with a host) and market: addresses of
    // printable ASCII are accepted: xdg-open would open a local file or run a handler for other
    // schemes, so those are refused with a warning and not recorded. An accepted address is
    // recorded, logged as "open url: <url>" and, when windowed, handed to `xdg-open` as one
    // argument (posix_spawnp, no shell); the engine does not wait for it and reaps it when it ends.
    void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // Opens a file of our own (a saved capture) with the desktop's handler for its type. Only an
    // absolute path of a regular file, without control characters, is accepted; it is recorded,
    // logged as "open file: <path>" and, when windowed, handed to `xdg-open` as one argument,
    // as openUrl does.
    void openFile(const std::string& path);
    const std::vector<std::string>& openedFiles() const { return openedFiles_; }

    // The engine loop ends the run at the end of the frame in which quit() was called.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // Stored for the windowed backend, which disables the screen saver for kNeverSleep.
    void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
    int sleepTimeout() const { return sleepTimeout_; }

    // Total memory of the machine in megabytes (MemTotal of /proc/meminfo), read once.
    int systemMemoryMB() const;

    // Listeners are called in the order they were added, on the main thread, each time
    // notifyLowMemory() runs. A listener may add or remove listeners; that takes effect next time.
    using ListenerId = int;
    ListenerId addLowMemoryListener(std::function<void()> listener);
    void removeLowMemoryListener(ListenerId id);
    void notifyLowMemory();

    // The desktop sends no low-memory notice of its own, so windowed runs watch the machine's
    // available memory (MemAvailable of /proc/meminfo): `watchMemory` reads it at most every
    // kMemoryWatchSeconds and hands it to `observeAvailableMemory`, which notifies once when it
    // falls below kLowMemoryShare of the total, and again only after it has climbed back above
    // twice that share. Headless runs do not watch, so tests stay deterministic.
    static constexpr double kMemoryWatchSeconds = 2.0;
    static constexpr double kLowMemoryShare = 0.05;
    void watchMemory();
    void observeAvailableMemory(int availableMB);

    // The application moving to the background (the window lost focus or was minimised) and
    // back. Listeners hear each change once, on the main thread, in the order they were added.
    ListenerId addFocusListener(std::function<void(bool foreground)> listener);
    void removeFocusListener(ListenerId id);
    void notifyFocus(bool foreground);
    bool inForeground() const { return foreground_; }

private:
    void startOpener(const std::string& target, const char* kind);  // kind: "url", "file"

    Log& log_;
    std::string dataPath_;
    std::string identifier_;
    bool windowed_ = false;
    bool fullscreen_ = false;  // the player's window mode
    bool quitRequested_ = false;
    int sleepTimeout_ = kSystemSleepSetting;
    mutable std::optional<int> systemMemoryMB_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> openedFiles_;
    std::vector<std::pair<ListenerId, std::function<void()>>> lowMemoryListeners_;
    bool memoryLow_ = false;         // notified, not yet recovered
    double lastMemoryWatch_ = -1e9;  // steady-clock seconds of the last read
    ListenerId nextListener_ = 1;
    bool foreground_ = true;  // the window has the player's attention
    std::vector<std::pair<ListenerId, std::function<void(bool)>>> focusListeners_;
};

}  // namespace engine

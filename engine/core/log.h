// log — the engine's diagnostic log.
//
// Owns: levelled log lines (info, warning, error, exception) with an optional context object,
// written to stderr and to a log file, and observable by tests through sinks. The file is
// rotated when it passes kRotateBytes: the full file becomes `<file>.1` (replacing the older
// copy) and a new one starts, so a long-running or often-started game keeps at most two.
// Depends on: fmt. Text formatting follows the game's `{0}` convention (fmt positional
// arguments), so `log.info("level {0} of {1}", n, total)` works as the game writes it.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    std::string context;  // name of the scene object the line is about, or empty
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;
    using SinkId = int;

    static constexpr long kRotateBytes = 1 << 20;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Also append every line to this file (created if missing). An empty path stops file output.
    bool openFile(const std::string& path);
    void setEchoToStderr(bool echo) { echo_ = echo; }

    SinkId addSink(Sink sink);
    void removeSink(SinkId id);

    void write(LogLevel level, std::string_view text, const SceneObject* context = nullptr);

    template <typename... Args>
    void info(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void warning(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void error(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    void exception(std::string_view what, const SceneObject* context = nullptr) {
        write(LogLevel::Exception, what, context);
    }

private:
    void rotateIfFull();  // with mutex_ held

    std::mutex mutex_;  // SDK threads may log too
    std::FILE* file_ = nullptr;
    std::string filePath_;  // where file_ writes
    long fileBytes_ = 0;    // size of the file so far
    bool echo_ = true;
    std::vector<std::pair<SinkId, Sink>> sinks_;
    SinkId nextSink_ = 1;
};

}  // namespace engine

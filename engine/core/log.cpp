/*
 * Formats a message once and passes it to stderr, the log file and the sinks, in that order and
 * under one mutex. Sinks run with that mutex held, so a sink must not log or add or remove sinks
 * itself.
 */
#include "engine/core/log.h"

#include "engine/core/scene_object.h"

namespace engine {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

Log::Log() = default;

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    filePath_ = path;
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    fileBytes_ = file_ ? std::ftell(file_) : 0;
    rotateIfFull();
    return path.empty() || file_ != nullptr;
}

void Log::rotateIfFull() {
    if (!file_ || fileBytes_ < kRotateBytes) return;
    // The file is closed first because some platforms refuse to rename an open one.
    std::fclose(file_);
    // Losing the old copy to a failed rename only costs old lines; the new file starts anyway.
    std::rename(filePath_.c_str(), (filePath_ + ".1").c_str());
    // Mode "w" empties the file even if the rename failed, which keeps the zero count below true.
    // If opening fails, file_ is null and file output stops.
    file_ = std::fopen(filePath_.c_str(), "w");
    fileBytes_ = 0;
}

Log::SinkId Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Log::removeSink(SinkId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::write(LogLevel level, std::string_view text, const SceneObject* context) {
    LogLine line{level, std::string(text), context ? context->name() : std::string()};
    std::string formatted =
        line.context.empty()
            ? fmt::format("[{}] {}\n", logLevelName(level), line.text)
            : fmt::format("[{}] {} (on {})\n", logLevelName(level), line.text, line.context);
    std::lock_guard lock(mutex_);
    if (echo_) std::fputs(formatted.c_str(), stderr);
    if (file_) {
        std::fputs(formatted.c_str(), file_);
        std::fflush(file_);
        fileBytes_ += static_cast<long>(formatted.size());
        // Checked after the write, so a line is not split: 10 bytes added at 1048570 pass the
        // limit of 1048576, and the next line starts the new file.
        rotateIfFull();
    }
    for (auto& [id, sink] : sinks_)
        sink(line);
}

}  // namespace engine

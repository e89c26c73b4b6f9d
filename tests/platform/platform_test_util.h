// Helpers of the platform tests: a temporary folder and a log that records its lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "curbside-platform-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// A quiet log whose lines the test can inspect.
struct LogCapture {
    Log log;
    std::vector<LogLine> lines;

    LogCapture() {
        log.setEchoToStderr(false);
        log.addSink([this](const LogLine& line) { lines.push_back(line); });
    }

    // Lines of `level` that contain every one of `parts`.
    int count(LogLevel level, std::initializer_list<std::string_view> parts = {}) const {
        int n = 0;
        for (const LogLine& line : lines) {
            if (line.level != level) continue;
            bool all = true;
            for (std::string_view part : parts)
                all = all && line.text.find(part) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

    // Warnings, errors and exceptions: lines that report something wrong.
    int problems() const {
        return count(LogLevel::Warning) + count(LogLevel::Error) + count(LogLevel::Exception);
    }

    std::string dump() const {
        std::string out;
        for (const LogLine& line : lines) {
            out += "[" + std::string(logLevelName(line.level)) + "] " + line.text + "\n";
        }
        return out;
    }
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace engine::test

// engine_fixture — a headless engine on a fresh temporary data folder, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"

namespace testing_support {

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Collects log lines for assertions.
class LogCapture {
public:
    explicit LogCapture(engine::Log& log);
    ~LogCapture();
    const std::vector<engine::LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    engine::Log& log_;
    engine::Log::SinkId id_;
    std::vector<engine::LogLine> lines_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // A new engine on the same data folder (a "restart" of the game).
    void restartEngine();
    engine::Engine& eng() { return *engine_; }
    engine::World& world() { return engine_->world(); }
    engine::ScriptedInput& keys() { return *input_; }
    LogCapture& logs() { return *logs_; }
    const std::string& dataDir() const { return dir_.path(); }

    // Loads a scene from JSON text, as if it came from a file.
    bool loadSceneJson(const std::string& json);

    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::ScriptedInput> input_;
    std::unique_ptr<LogCapture> logs_;
};

}  // namespace testing_support

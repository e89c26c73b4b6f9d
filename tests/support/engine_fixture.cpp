/*
 * Builds, restarts and tears down the engine a test runs on, keeping one temporary folder across
 * restarts so files written there stay. The log capture and scripted input are both attached to
 * the current engine, so each restart replaces them with it.
 */
#include "support/engine_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene_loader.h"

namespace testing_support {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "curbside-test-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl's own buffer and returns a pointer to it.
    char* made = mkdtemp(tmpl.data());
    path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture(engine::Log& log) : log_(log) {
    id_ = log_.addSink([this](const engine::LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    log_.removeSink(id_);
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

EngineTest::EngineTest() {
    restartEngine();
}

EngineTest::~EngineTest() {
    // The capture's destructor still needs the engine's log. Resetting the engine here also keeps
    // input_, declared after it, from being destroyed first.
    logs_.reset();
    engine_.reset();
}

void EngineTest::restartEngine() {
    logs_.reset();
    engine_.reset();
    engine::EngineConfig config;
    config.dataDir = dir_.path();
    config.echoLogToStderr = std::getenv("CURBSIDE_TEST_LOG") != nullptr;
    engine_ = std::make_unique<engine::Engine>(config);
    input_ = std::make_unique<engine::ScriptedInput>();
    engine_->input().setSource(input_.get());
    logs_ = std::make_unique<LogCapture>(engine_->log());
}

bool EngineTest::loadSceneJson(const std::string& json) {
    engine::SceneLoader loader(*engine_);
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) return false;
    // Unparsable text has already returned, leaving the old scene loaded; a readJson failure comes
    // after the unload.
    engine_->world().unloadScene();
    if (!loader.readJson(parsed, "test scene")) return false;
    loader.commit();
    return true;
}

}  // namespace testing_support

#include "engine/core/scene_manager.h"

#include <malloc.h>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "engine/platform/file_io.h"

namespace engine {

bool SceneManager::loadBuildSettings(const std::string& relativePath) {
    const std::string path = engine_.assets().path(relativePath);
    const FileRead file = readWholeFile(FileSystem::os(), path, kMaxBuildFileBytes);
    if (file.status != FileRead::Status::Ok) {
        if (file.status == FileRead::Status::Missing)
            engine_.log().error("build settings not found: {0}", path);
        else
            engine_.log().error("build settings {0} cannot be read: {1}", path, file.error);
        return false;
    }
    std::string error;
    const nlohmann::json j = SceneLoader::parse(file.bytes, path, error);
    if (j.is_discarded()) {
        engine_.log().error("{0}", error);
        return false;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        engine_.log().error("{0}: expected {{\"scenes\": [{{\"name\", \"file\"}}, ...]}}", path);
        return false;
    }
    std::vector<SceneEntry> scenes;
    for (const auto& s : j["scenes"]) {
        if (!s.is_object() || !s.value("name", nlohmann::json()).is_string() ||
            !s.value("file", nlohmann::json()).is_string()) {
            engine_.log().error("{0}: scene entry without name or file: {1}", path, s.dump());
            return false;
        }
        scenes.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
    }
    scenes_ = std::move(scenes);
    return true;
}

void SceneManager::addScene(std::string name, std::string file) {
    scenes_.push_back({std::move(name), std::move(file)});
}

const SceneEntry* SceneManager::scene(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
    return &scenes_[static_cast<size_t>(buildIndex)];
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::loadScene(int buildIndex) {
    if (!scene(buildIndex)) {
        engine_.log().error("no scene with build index {0} in the build settings", buildIndex);
        return;
    }
    pending_ = buildIndex;
}

void SceneManager::loadScene(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        engine_.log().error("no scene named '{0}' in the build settings", name);
        return;
    }
    pending_ = index;
}

bool SceneManager::applyPendingLoad() {
    if (!pending_) return false;
    const int index = *pending_;
    pending_.reset();
    return load(index);
}

bool SceneManager::loadNow(int buildIndex) {
    if (!scene(buildIndex)) {
        engine_.log().error("no scene with build index {0} in the build settings", buildIndex);
        return false;
    }
    return load(buildIndex);
}

bool SceneManager::loadNow(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        engine_.log().error("no scene named '{0}' in the build settings", name);
        return false;
    }
    return load(index);
}

std::shared_ptr<ScenePlan> SceneManager::compiled(const std::string& file) {
    const std::string path = engine_.assets().path(file);
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const auto size = regular ? std::filesystem::file_size(path, ec) : 0;
    const auto time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    auto it = compiled_.find(file);
    if (regular && !ec && it != compiled_.end() && it->second.size == size &&
        it->second.modified == time)
        return it->second.plan;
    compiled_.erase(file);  // an old plan must not add to the peak of compiling its successor
    const std::shared_ptr<ScenePlan> plan = SceneLoader(engine_).compileFile(file);
    if (!plan) return nullptr;
    // The text's and the reading's pages go back to the system before the scene is built.
    malloc_trim(0);
    compiled_[file] = {static_cast<int64_t>(time), size, plan};
    return plan;
}

void SceneManager::tearDownActive() {
    engine_.settings().flush();
    for (auto& listener : beforeUnload_)
        listener();
    // No malloc_trim here: the new scene takes the old one's pages straight back, and handing
    // them to the system first cost a trim and a page fault for each of them on every restart.
    engine_.world().unloadScene();
}

bool SceneManager::load(int buildIndex) {
    const SceneEntry& entry = scenes_[static_cast<size_t>(buildIndex)];
    const std::shared_ptr<ScenePlan> plan = compiled(entry.file);
    if (!plan) return false;
    // Building a scene checks the document against the registered types and its own ids only,
    // so a document that built once builds again: the old scene may then go first, and the
    // two never take memory at the same time. A new document is read first, so that an error
    // in it leaves the old scene playing.
    CompiledFile& file = compiled_[entry.file];
    const bool proven = file.built;
    if (proven) tearDownActive();
    SceneLoader loader(engine_);
    if (!loader.build(*plan)) return false;
    file.built = true;
    if (!proven) tearDownActive();
    activeIndex_ = buildIndex;
    activeName_ = entry.name;
    loader.commit();
    engine_.log().info("scene loaded: {0} (build index {1})", entry.name, buildIndex);
    for (auto& listener : listeners_)
        listener(entry, buildIndex);
    return true;
}

}  // namespace engine

// scene_manager — the build's scene list and scene loading.
//
// The build settings (assets/build.json) list the scenes in build order: index ↔ name ↔ file.
// A load by index or by name takes effect at the end of the frame: the new scene is read and
// checked first, then everything of the old one that does not survive loads is destroyed,
// then the new objects wake. A scene that fails to load leaves the old one running and logs
// the file, the object and the offending name. Each load logs
// "scene loaded: <name> (build index <n>)".
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class ScenePlan;

struct SceneEntry {
    std::string name;  // e.g. "Game"
    std::string file;  // relative to the asset folder
};

class SceneManager {
public:
    static constexpr size_t kMaxBuildFileBytes = 1u << 20;  // build.json

    using LoadedListener = std::function<void(const SceneEntry&, int buildIndex)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Reads the scene list; false (with a log line) when the file is missing or malformed.
    bool loadBuildSettings(const std::string& relativePath = "build.json");
    void addScene(std::string name, std::string file);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const SceneEntry* scene(int buildIndex) const;
    int buildIndexOf(std::string_view name) const;  // -1 when unknown

    // Deferred to the end of the frame; the last request of a frame wins.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    bool hasPendingLoad() const { return pending_.has_value(); }
    // Applies a pending load now; the engine calls it at the end of each frame.
    bool applyPendingLoad();
    // Loads at once (start-up, tools, tests). False when the scene could not be loaded.
    bool loadNow(int buildIndex);
    bool loadNow(std::string_view name);

    int activeBuildIndex() const { return activeIndex_; }
    const std::string& activeName() const { return activeName_; }

    void addLoadedListener(LoadedListener listener) { listeners_.push_back(std::move(listener)); }
    // Told before the old scene is torn down: after the new scene was read, or, for a file
    // that has built a scene before, before it is read again.
    void addUnloadingListener(std::function<void()> listener) {
        beforeUnload_.push_back(std::move(listener));
    }

private:
    struct CompiledFile {
        int64_t modified = 0;             // file time when compiled
        uintmax_t size = 0;               // file size when compiled
        std::shared_ptr<ScenePlan> plan;  // the compiled document
        bool built = false;               // a scene was built from it without error
    };

    bool load(int buildIndex);
    void tearDownActive();  // settings flushed, listeners told, the old scene's objects gone
    // The compiled scene file, read again only when the file changed since the last load: a
    // level is reloaded for every attempt, and parsing and checking are most of a reload's
    // cost. Only the plan is kept; the parsed document goes as soon as it is compiled.
    std::shared_ptr<ScenePlan> compiled(const std::string& file);

    Engine& engine_;
    std::vector<SceneEntry> scenes_;         // in build order
    std::optional<int> pending_;             // build index to load at the end of the frame
    int activeIndex_ = -1;                   // build index of the active scene
    std::string activeName_;                 // its name
    std::vector<LoadedListener> listeners_;  // told after each load
    std::vector<std::function<void()>> beforeUnload_;         // told before the old scene goes
    std::unordered_map<std::string, CompiledFile> compiled_;  // by file, kept between loads
};

}  // namespace engine

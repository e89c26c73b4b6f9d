// level_test — the fixture of the level-play tests: a headless engine with the game's types,
// small in-code scenes and a build list whose scenes are written to the test's data folder.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace level_test {

using nlohmann::json;

// One scene object: {"id", "name", ...extra}. The name is the id, so tests find objects by it.
json object(const std::string& id, json extra = json::object());
// A component {"type": type, ...fields}.
json component(const std::string& type, json fields = json::object());

class LevelTest : public testing_support::EngineTest {
protected:
    LevelTest();

    // A new engine on the same data folder, with the game's types; the shared flags that
    // live for one run of the application start over.
    void restartGame();

    // Loads `scene` at once, as the scene manager would; false when it does not load.
    bool load(const json& scene);
    // Writes `scene` to the data folder and appends it to the build list under `name`.
    void addBuildScene(const std::string& name, const json& scene);
    // The build list Startup, Menu, Game, Loading, with `game` as the scene "Game".
    void useBuild(const json& game);

    engine::SceneObject& obj(const std::string& name);
    template <typename T>
    T& comp(const std::string& name) {
        T* c = obj(name).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + name);
        return *c;
    }
    bool active(const std::string& name) { return obj(name).activeInHierarchy(); }
    // Names of the clips started so far, in order.
    std::vector<std::string> playedClips() const;
    // Runs frames for `seconds` of real time.
    void runReal(double seconds) { engine_->runFor(seconds); }

private:
    void setUpGame();
};

}  // namespace level_test

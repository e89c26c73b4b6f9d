/*
 * Builds scenes as JSON and runs them in an engine that knows the physics, vehicle and game types.
 * The types are registered during construction, before a scene naming them can be loaded. Static
 * flags of the game outlive an engine, so they are put back for each test and each restart.
 */
#include "level/level_test.h"

#include <filesystem>
#include <fstream>

#include "engine/physics/physics_install.h"
#include "game/game_types.h"
#include "game/level/ChangeCar.h"
#include "game/level/ClrScript.h"
#include "game/level/ClrScriptRange.h"
#include "vehicle/vehicle_types.h"

namespace level_test {

// Fields in `extra` replace those set here, so a caller can give a name that differs from the id.
json object(const std::string& id, json extra) {
    json o = {{"id", id}, {"name", id}};
    o.update(extra);
    return o;
}

json component(const std::string& type, json fields) {
    json c = {{"type", type}};
    c.update(fields);
    return c;
}

LevelTest::LevelTest() {
    game::ClrScript::pradoclr = false;
    game::ClrScriptRange::pradoclrRange = false;
    setUpGame();
}

// The new engine starts with an empty registry, so the set-up has to run again after
// restartEngine.
void LevelTest::restartGame() {
    restartEngine();
    game::ClrScript::pradoclr = false;
    game::ClrScriptRange::pradoclrRange = false;
    setUpGame();
}

void LevelTest::setUpGame() {
    game::ChangeCar::camStart = false;
    engine::installPhysics(eng());
    vehicle::registerTypes(eng().registry());
    game::registerTypes(eng().registry());
}

bool LevelTest::load(const json& scene) {
    return loadSceneJson(scene.dump());
}

void LevelTest::addBuildScene(const std::string& name, const json& scene) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(dataDir()) / ("scene-" + name + ".json");
    std::ofstream(file) << scene.dump();
    // The build list takes paths relative to the asset folder, while the file lies in the test's
    // data folder.
    const fs::path assets = fs::absolute(eng().config().assetDir);
    eng().scenes().addScene(name, fs::relative(file, assets).string());
}

void LevelTest::useBuild(const json& game) {
    const json empty = {{"objects", json::array()}};
    addBuildScene("Startup", empty);
    addBuildScene("Menu", empty);
    addBuildScene("Game", game);
    addBuildScene("Loading", empty);
}

// Finds inactive objects too, so tests can reach hidden panels and switch them on.
engine::SceneObject& LevelTest::obj(const std::string& name) {
    engine::SceneObject* o = world().findIncludingInactive(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
}

std::vector<std::string> LevelTest::playedClips() const {
    std::vector<std::string> names;
    for (const auto& e : engine_->audio().playLog())
        names.push_back(e.object);
    return names;
}

}  // namespace level_test

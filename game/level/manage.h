// manage — sets an environment level up from the stored choice when the level scene is created.
//
// Switches on the chosen environment ("env": 1 city, 2 desert, 3 forest) with its sky, its
// extra objects and, for the desert, the snowfall; places `car` at the environment's start
// (the level scene's SoundScript places every vehicle there and switches on the chosen car or
// bus, so the chosen one is what drives); and switches on the checkpoints of the environment
// level chosen on the environment screen (none for free driving). Writes nothing.
// Depends on: settings keys, environment codes, level_starts, render settings (sky box).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "game/state/environment_codes.h"

namespace game {

class manage : public engine::Behaviour {
public:
    void awake() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<manage>& type);

    engine::SceneObject* city = nullptr;           // the city environment
    engine::SceneObject* Forest = nullptr;         // the forest environment
    engine::SceneObject* Desert = nullptr;         // the desert environment
    engine::SceneObject* car = nullptr;            // vehicle placed here (the scene's Jeep)
    engine::AssetRef<engine::Material> desert;     // sky material (used by the forest)
    engine::AssetRef<engine::Material> forest;     // sky material (used by the city)
    engine::AssetRef<engine::Material> Snow;       // sky material (used by the desert)
    std::vector<engine::SceneObject*> cube;        // city checkpoints
    std::vector<engine::SceneObject*> DesertCube;  // desert checkpoints
    std::vector<engine::SceneObject*> ForestCube;  // forest checkpoints
    engine::SceneObject* DL = nullptr;             // kept for the scene data; unused
    engine::SceneObject* ForestA = nullptr;        // extra forest objects
    engine::SceneObject* DesertA = nullptr;        // extra desert objects
    engine::SceneObject* CityA = nullptr;          // extra city objects
    engine::SceneObject* Snowing = nullptr;        // snowfall effect of the desert

private:
    void setUpEnvironment(Environment env);
    void switchOnCheckpoints(Environment env);
};

}  // namespace game

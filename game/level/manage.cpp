// manage — environment-level set-up; see the header.
#include "game/level/manage.h"

#include <array>
#include <initializer_list>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/level/level_starts.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"

namespace game {
namespace {

// Checkpoint indices switched on for environment levels 1 to 5, the same in every
// environment, in the order they are switched on.
const std::array<std::initializer_list<size_t>, 5> kCheckpointPattern{{
    {0, 1, 4},
    {2, 8, 6},
    {3, 7, 6, 5},
    {4, 2, 8, 6, 9},
    {7, 0, 2, 9, 4, 3},
}};

}  // namespace

// Turns the stored environment choice into a ready level scene. The code is decoded once and
// handed to two steps: the first switches on the environment, places the car and sets the sky, the
// second reads that environment's own level key and switches on a pattern of its checkpoints. Both
// steps return at once for Environment::None. Objects are only switched on here, never off, so the
// scene has to store the optional ones switched off.
void manage::awake() {
    const Environment env = environmentFromCode(settings().getInt(keys::kEnv));
    setUpEnvironment(env);
    switchOnCheckpoints(env);
}

void manage::setUpEnvironment(Environment env) {
    struct Choice {
        engine::SceneObject* environment;
        engine::Material* sky;
    };
    // Capitals matter in the cases below: `Forest` and `Desert` are scene objects, `forest` and
    // `desert` are sky materials. The pairs are crossed as well, the city taking `forest` and the
    // forest taking `desert`.
    Choice choice{};
    switch (env) {
        case Environment::City:
            choice = {city, forest};
            break;
        case Environment::Desert:
            choice = {Desert, Snow};
            break;
        case Environment::Forest:
            choice = {Forest, desert};
            break;
        case Environment::None:
            return;  // a numbered level: the scene stays as stored
    }
    setActive(choice.environment, true);
    const EnvironmentStart* start = environmentStart(env);
    // A missing car or table entry skips only the placing; the sky and the extra objects still
    // follow.
    if (car && start) {
        car->setPosition(start->vehicle);
        car->setEulerAngles({0.0f, start->vehicleYaw, 0.0f});
    }
    // Set after the environment is switched on, so this sky replaces one that a WorldLook on that
    // object may have applied when enabled.
    engine().renderSettings().skybox = choice.sky;
    switch (env) {
        case Environment::City:
            setActive(CityA, true);
            break;
        case Environment::Desert:
            setActive(DesertA, true);
            setActive(Snowing, true);
            break;
        case Environment::Forest:
            setActive(ForestA, true);
            break;
        case Environment::None:
            break;
    }
}

void manage::switchOnCheckpoints(Environment env) {
    // The key and the list are picked together, so a level number is never applied to another
    // environment's checkpoints.
    const char* levelKey = nullptr;
    std::vector<engine::SceneObject*>* checkpoints = nullptr;
    switch (env) {
        case Environment::City:
            levelKey = keys::kLevelCity, checkpoints = &cube;
            break;
        case Environment::Desert:
            levelKey = keys::kLevelDesert, checkpoints = &DesertCube;
            break;
        case Environment::Forest:
            levelKey = keys::kLevelForest, checkpoints = &ForestCube;
            break;
        case Environment::None:
            return;
    }
    const int32_t chosen = settings().getInt(levelKey);
    // Levels count from 1 and the patterns from 0: level 3 reads entry 2 and switches on
    // checkpoints 3, 7, 6 and 5. A stored 0 or 6 switches on none.
    if (chosen < 1 || chosen > static_cast<int32_t>(kCheckpointPattern.size())) return;
    for (size_t index : kCheckpointPattern[static_cast<size_t>(chosen - 1)]) {
        // A short list costs only the checkpoints it lacks: with eight in the scene, level 2
        // switches on 2 and 6 and logs 8.
        if (index >= checkpoints->size()) {
            log().warning("manage: checkpoint {0} of {1} level {2} is missing from the scene",
                          index, levelKey, chosen);
            continue;
        }
        setActive((*checkpoints)[index], true);
    }
}

void manage::describe(engine::TypeBuilder<manage>& type) {
    type.field("city", &manage::city)
        .field("Forest", &manage::Forest)
        .field("Desert", &manage::Desert)
        .field("car", &manage::car)
        .field("desert", &manage::desert)
        .field("forest", &manage::forest)
        .field("Snow", &manage::Snow)
        .field("cube", &manage::cube)
        .field("DesertCube", &manage::DesertCube)
        .field("ForestCube", &manage::ForestCube)
        .field("DL", &manage::DL)
        .field("ForestA", &manage::ForestA)
        .field("DesertA", &manage::DesertA)
        .field("CityA", &manage::CityA)
        .field("Snowing", &manage::Snowing);
}

}  // namespace game

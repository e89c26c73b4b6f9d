// manage — environment-level set-up; see the header.
#include "game/level/manage.h"

#include <array>
#include <initializer_list>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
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

constexpr int32_t kCity = 1;
constexpr int32_t kDesertEnv = 2;
constexpr int32_t kForestEnv = 3;

}  // namespace

void manage::awake() {
    const int32_t env = settings().getInt(keys::kEnv);
    setUpEnvironment(env);
    switchOnCheckpoints(env);
}

void manage::setUpEnvironment(int32_t env) {
    struct Choice {
        engine::SceneObject* environment;
        engine::Vec3 carPosition;
        float carYaw;
        engine::Material* sky;
    };
    Choice choice{};
    switch (env) {
        case kCity:
            choice = {city, {-1600.0f, 1.0f, 320.0f}, 90.0f, forest};
            break;
        case kDesertEnv:
            choice = {Desert, {-480.0f, 6.0f, 320.0f}, 90.0f, Snow};
            break;
        case kForestEnv:
            choice = {Forest, {330.0f, 23.0f, 110.0f}, 0.0f, desert};
            break;
        default:
            return;  // no environment chosen: the scene stays as stored
    }
    setActive(choice.environment, true);
    if (car) {
        car->setPosition(choice.carPosition);
        car->setEulerAngles({0.0f, choice.carYaw, 0.0f});
    }
    engine().renderSettings().skybox = choice.sky;
    switch (env) {
        case kCity:
            setActive(CityA, true);
            break;
        case kDesertEnv:
            setActive(DesertA, true);
            setActive(Snowing, true);
            break;
        case kForestEnv:
            setActive(ForestA, true);
            break;
    }
}

void manage::switchOnCheckpoints(int32_t env) {
    const char* levelKey = nullptr;
    std::vector<engine::SceneObject*>* checkpoints = nullptr;
    switch (env) {
        case kCity:
            levelKey = keys::kLevelCity, checkpoints = &cube;
            break;
        case kDesertEnv:
            levelKey = keys::kLevelDesert, checkpoints = &DesertCube;
            break;
        case kForestEnv:
            levelKey = keys::kLevelForest, checkpoints = &ForestCube;
            break;
        default:
            return;
    }
    const int32_t chosen = settings().getInt(levelKey);
    if (chosen < 1 || chosen > static_cast<int32_t>(kCheckpointPattern.size())) return;
    for (size_t index : kCheckpointPattern[static_cast<size_t>(chosen - 1)]) {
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

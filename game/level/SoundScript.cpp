// SoundScript — numbered-level set-up; see the header.
#include "game/level/SoundScript.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/settings_store.h"
#include "game/level/level_starts.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"

namespace game {

// Sets the scene up once from the stored settings: an environment code of None leads to a numbered
// level, other codes to a visit without a mission. Placement moves all the vehicles together and
// the chosen one is switched on afterwards, so start and choice stay independent. On two-passenger
// levels twoPassengerStage gives the index for both the second passenger's start and the
// levelSecond entry, which Player requests through ExtraLevl after the first drop-off.
void SoundScript::awake() {
    const Environment visit = environmentFromCode(settings().getInt(keys::kEnv));
    if (visit == Environment::None)
        setUpNumberedLevel();
    else
        setUpEnvironmentVisit(visit);
    switchOnChosenVehicle();
    if (visit == Environment::None) ExtraLevelStart();
}

void SoundScript::setUpNumberedLevel() {
    const int32_t n = settings().getInt(keys::kLevelNumber);
    // "LevelNumber" is 0 when the scene is opened without a level choice (or holds a value
    // from a newer build): the level cannot be set up, but the player still gets a vehicle.
    const bool known = n >= 1 && n <= kNumberedLevelCount && static_cast<size_t>(n) <= level.size();
    // Level numbers count from 1 and entries from 0, so level 7 is entry 6. The size test also
    // rejects a valid number the scene has no entry for.
    if (known) {
        setActive(level[static_cast<size_t>(n - 1)], true);
        placeLevel(n);
    } else {
        log().warning(
            "SoundScript: \"LevelNumber\" {0} is not a level of this scene (1 to {1}); "
            "no level switched on",
            n, std::min<size_t>(level.size(), kNumberedLevelCount));
    }
}

void SoundScript::setUpEnvironmentVisit(Environment visit) {
    // An environment has no mission: the passenger waits only on numbered levels.
    setActive(Girl, false);
    // Without a start for this environment, the vehicles stay where the scene put them.
    if (const EnvironmentStart* start = environmentStart(visit))
        placeVehicles(start->vehicle, start->vehicleYaw);
}

void SoundScript::ExtraLevelStart() {
    const int stage = twoPassengerStage(settings().getInt(keys::kLevelNumber));
    if (stage < 0 || !Girl2) return;
    const SecondPassengerStart& start = kSecondPassengerStarts[static_cast<size_t>(stage)];
    Girl2->setActive(true);
    Girl2->setPosition(start.position);
    Girl2->setEulerAngles({0.0f, start.yaw, 0.0f});
}

void SoundScript::ExtraLevl() {
    // Player stores a new level number only in LevelUpd, after the second drop-off, so this gives
    // the same stage as ExtraLevelStart did.
    const int stage = twoPassengerStage(settings().getInt(keys::kLevelNumber));
    if (stage < 0) return;
    if (static_cast<size_t>(stage) >= levelSecond.size()) {
        log().warning("SoundScript: no second stage {0} in levelSecond ({1} entries)", stage,
                      levelSecond.size());
        return;
    }
    setActive(levelSecond[static_cast<size_t>(stage)], true);
}

// The order is a contract with the stored "player" number: 0 to 3 are the cars and 4 is the first
// bus. Unset cars stay in the list as null, so the later numbers do not shift.
std::vector<engine::SceneObject*> SoundScript::vehicles() const {
    std::vector<engine::SceneObject*> all{Jeep, Suv, Prado, RangeRover};
    all.insert(all.end(), Bus.begin(), Bus.end());
    return all;
}

void SoundScript::placeLevel(int32_t levelNumber) {
    // Later levels have no entry used here; passenger and vehicles keep their scene positions.
    if (levelNumber > kLastPlacedLevel) return;
    const LevelStart& start = kLevelStarts[static_cast<size_t>(levelNumber - 1)];
    if (Girl) Girl->setPosition(start.passenger);
    placeVehicles(start.vehicle, start.vehicleYaw);
}

void SoundScript::placeVehicles(const engine::Vec3& position, float yaw) {
    for (engine::SceneObject* v : vehicles())
        if (v) v->setPosition(position);
    for (engine::SceneObject* v : vehicles())
        if (v) v->setEulerAngles({0.0f, yaw, 0.0f});
}

void SoundScript::switchOnChosenVehicle() {
    const int32_t chosen = settings().getInt(keys::kPlayer);
    const auto all = vehicles();
    // With four cars and two buses, 5 is the last accepted number and 6 is refused.
    if (chosen < 0 || chosen >= static_cast<int32_t>(all.size())) {
        log().warning("SoundScript: \"player\" {0} names no vehicle; none switched on", chosen);
        return;
    }
    setActive(all[static_cast<size_t>(chosen)], true);  // entry k is "player" k
}

void SoundScript::describe(engine::TypeBuilder<SoundScript>& type) {
    type.field("Jeep", &SoundScript::Jeep)
        .field("Suv", &SoundScript::Suv)
        .field("Prado", &SoundScript::Prado)
        .field("RangeRover", &SoundScript::RangeRover)
        .field("level", &SoundScript::level)
        .field("levelSecond", &SoundScript::levelSecond)
        .field("Girl", &SoundScript::Girl)
        .field("Girl2", &SoundScript::Girl2)
        .field("Bus", &SoundScript::Bus)
        .op("ExtraLevelStart", &SoundScript::ExtraLevelStart)
        .op("ExtraLevl", &SoundScript::ExtraLevl);
}

}  // namespace game

/*
 * Exposes a set of tunable values as a reflected record: the describe functions publish the fields
 * by name, awake registers the first instance and keeps it across scene loads, and the destructor
 * withdraws it.
 */
#include "services/remote/GameTunner.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace services {

void GameTunner::ModeData::describe(engine::TypeBuilder<ModeData>& type) {
    type.field("isModeUnlocked", &ModeData::isModeUnlocked)
        .field("isModeUnlockedWithRewarded", &ModeData::isModeUnlockedWithRewarded)
        .field("modeUnlockLevels", &ModeData::modeUnlockLevels);
}

void GameTunner::describe(engine::TypeBuilder<GameTunner>& type) {
    type.field("modeData", &GameTunner::modeData)
        .field("PassengerLevelTime", &GameTunner::PassengerLevelTime)
        .field("MultiplayerLevelTime", &GameTunner::MultiplayerLevelTime)
        .field("ParkLevelTime", &GameTunner::ParkLevelTime)
        .field("multiplayerOppoSpeed", &GameTunner::multiplayerOppoSpeed)
        .field("tries", &GameTunner::tries);
}

void GameTunner::awake() {
    // A later instance leaves before it is marked to survive loads, so it stays an ordinary scene
    // object and the first record keeps its place.
    if (Instance) return;
    Instance = this;
    world().markSurvivesLoads(object());
}

GameTunner::~GameTunner() {
    // Also when the engine ends, which tears the scene down without callbacks.
    if (Instance == this) Instance = nullptr;
}

}  // namespace services

#include "services/remote/GameTunner.h"

#include "engine/core/world.h"

namespace services {

void GameTunner::awake() {
    if (Instance) return;
    Instance = this;
    world().markSurvivesLoads(object());
}

GameTunner::~GameTunner() {
    // Also when the engine ends, which tears the scene down without callbacks.
    if (Instance == this) Instance = nullptr;
}

}  // namespace services

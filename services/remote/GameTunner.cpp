#include "services/remote/GameTunner.h"

#include "engine/core/world.h"

namespace services {

void GameTunner::awake() {
    if (Instance) return;
    Instance = this;
    world().markSurvivesLoads(object());
}

void GameTunner::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace services

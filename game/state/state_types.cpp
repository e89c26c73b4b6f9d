// state_types — registers the game-state behaviours (the privacy gate).
#include "engine/core/reflection.h"
#include "game/game_types.h"
#include "game/state/gdpr_compliance.h"

namespace game {

void registerStateTypes(engine::Registry& registry) {
    registry.component<GDPRCompliance>("GDPRCompliance")
        .field("gdprPanel", &GDPRCompliance::gdprPanel)
        .field("mainPanel", &GDPRCompliance::mainPanel)
        .field("consentOkay", &GDPRCompliance::consentOkay)
        .op("StartGame", &GDPRCompliance::StartGame)
        .op("ConsentGiven", &GDPRCompliance::ConsentGiven)
        .op("ConsentWithDrawn", &GDPRCompliance::ConsentWithDrawn)
        .op("OpenURL", &GDPRCompliance::OpenURL);
}

}  // namespace game

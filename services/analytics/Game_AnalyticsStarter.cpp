/*
 * Starts the game-analytics service from a single behaviour and forwards progression events to it.
 * The awake step settles which instance is live, start initialises the service and schedules
 * StartGame, and StartGame reschedules itself until the stored consent reads 1. The service is
 * looked up from the engine at each use, so no pointer to it is kept between calls.
 */
#include "services/analytics/Game_AnalyticsStarter.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "sdk/analytics/analytics_services.h"

namespace services {

using sdk::analytics::ProgressionStatus;

void Game_AnalyticsStarter::describe(engine::TypeBuilder<Game_AnalyticsStarter>& type) {
    type.op("StartGame", &Game_AnalyticsStarter::StartGame)
        .op("GameAnalyticsATTListenerNotDetermined",
            &Game_AnalyticsStarter::GameAnalyticsATTListenerNotDetermined)
        .op("GameAnalyticsATTListenerRestricted",
            &Game_AnalyticsStarter::GameAnalyticsATTListenerRestricted)
        .op("GameAnalyticsATTListenerDenied",
            &Game_AnalyticsStarter::GameAnalyticsATTListenerDenied)
        .op("GameAnalyticsATTListenerAuthorized",
            &Game_AnalyticsStarter::GameAnalyticsATTListenerAuthorized);
}

// A destroyed duplicate also ends here; without the test it would clear the pointer that belongs
// to the live starter.
Game_AnalyticsStarter::~Game_AnalyticsStarter() {
    if (Instance == this) Instance = nullptr;
}

void Game_AnalyticsStarter::awake() {
    if (Instance && Instance != this) {
        world().destroy(object());
        return;
    }
    Instance = this;
    world().markSurvivesLoads(object());
}

void Game_AnalyticsStarter::start() {
    // Keeps a duplicate from initialising the service again and from scheduling a second
    // StartGame.
    if (Instance != this) return;
    if (auto* s = service()) s->initialize();
    invoke("StartGame", kStartGameDelaySeconds);
}

sdk::analytics::ProgressionAnalytics* Game_AnalyticsStarter::service() const {
    auto* services = engine().system<sdk::analytics::AnalyticsServices>();
    if (!services) {
        log().warning("game analytics: no analytics service installed");
        return nullptr;
    }
    return &services->progression();
}

// Looks the service up without the warning that service() logs, because Level_Analytics polls this
// while it waits and would otherwise repeat the message.
bool Game_AnalyticsStarter::ready() const {
    auto* services = engine().system<sdk::analytics::AnalyticsServices>();
    return services && services->progression().initialized();
}

void Game_AnalyticsStarter::StartGame() {
    if (settings().getInt(kGameStartedKey) != 0) return;
    // Events before consent are dropped; marking the launch reported then would lose it.
    if (settings().getInt(sdk::analytics::AnalyticsServices::kConsentKey) != 1) {
        invoke("StartGame", kStartGameDelaySeconds);
        return;
    }
    settings().setInt(kGameStartedKey, 1);
    if (auto* s = service()) {
        s->addProgressionEvent(ProgressionStatus::Start, "NewGame");
        s->addProgressionEvent(ProgressionStatus::Complete, "NewGame");
    }
}

void Game_AnalyticsStarter::Send_Level_Progression_Event(int32_t status,
                                                         const std::string& modeName,
                                                         const std::string& levelName) {
    // The cast checks no range; Level_Analytics::SendEvent folds values outside 1 to 3 into 0
    // before it calls.
    if (auto* s = service())
        s->addProgressionEvent(static_cast<ProgressionStatus>(status), modeName, levelName);
}

}  // namespace services

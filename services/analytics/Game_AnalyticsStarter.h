// Game_AnalyticsStarter — brings the game-analytics service up once and sends through it.
//
// Owns: the single live starter (`Instance`, survives scene loads; a later duplicate destroys
// its own object), the first-launch report ("NewGame" start and complete, once per
// installation through "GameStarted") and the level progression events.
// Depends on: engine behaviours, delayed calls and settings; sdk/analytics.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace sdk::analytics {
class ProgressionAnalytics;
}

namespace services {

class Game_AnalyticsStarter : public engine::Behaviour {
public:
    ~Game_AnalyticsStarter() override;
    void awake() override;
    void start() override;

    void StartGame();
    // `status` 0 undefined, 1 start, 2 complete, 3 fail.
    void Send_Level_Progression_Event(int32_t status, const std::string& modeName,
                                      const std::string& levelName);

    // The service's tracking-authorisation listener; nothing to do on any answer.
    void GameAnalyticsATTListenerNotDetermined() {}
    void GameAnalyticsATTListenerRestricted() {}
    void GameAnalyticsATTListenerDenied() {}
    void GameAnalyticsATTListenerAuthorized() {}

    // The service is initialised and takes events.
    bool ready() const;
    static void describe(engine::TypeBuilder<Game_AnalyticsStarter>& type);

    static inline Game_AnalyticsStarter* Instance = nullptr;  // the single live starter
    static constexpr double kStartGameDelaySeconds = 2.0;     // game time after start
    static constexpr const char* kGameStartedKey = "GameStarted";

private:
    sdk::analytics::ProgressionAnalytics* service() const;
};

}  // namespace services

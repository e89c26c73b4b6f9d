// analytics_services — per engine: the two analytics stand-ins and where they write.
//
// Owns: the event-analytics and game-analytics services of one engine, their folder
// (<data-dir>/analytics) and the collector address (--analytics-url, empty for none). The
// services ask the settings store's "Privacy" key before each event, so nothing is recorded
// before the player's consent is on record.
// Depends on: engine systems, settings store, HTTP; the two services.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine_system.h"
#include "sdk/analytics/event_analytics.h"
#include "sdk/analytics/progression_analytics.h"

namespace engine {
class Engine;
}

namespace sdk::analytics {

class AnalyticsServices : public engine::EngineSystem {
public:
    AnalyticsServices(engine::Engine& engine, std::string collectorUrl);
    ~AnalyticsServices() override;
    // Runs the services' main-thread work (finished asynchronous tasks).
    void update(double dt) override;

    EventAnalytics& events() { return *events_; }
    ProgressionAnalytics& progression() { return *progression_; }
    const std::string& folder() const { return folder_; }

    static constexpr const char* kConsentKey = "Privacy";  // 1 once the player agreed

private:
    engine::Engine& engine_;                             // its clock, for the services
    std::string folder_;                                 // <data-dir>/analytics
    std::unique_ptr<EventAnalytics> events_;             // event-analytics stand-in
    std::unique_ptr<ProgressionAnalytics> progression_;  // game-analytics stand-in
};

// Installs the services on `engine`; `collectorUrl` empty keeps the events local.
AnalyticsServices& installAnalytics(engine::Engine& engine, std::string collectorUrl = {});

// The device's unique identifier: /etc/machine-id hashed, else an id stored in `folder`.
std::string deviceUniqueIdentifier(const std::string& folder);

}  // namespace sdk::analytics

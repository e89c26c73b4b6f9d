// progression_analytics — stand-in for the game-analytics service the game reports to.
//
// Owns: the service's initialisation and its progression events (a status and one or two
// progression names), recorded in <data-dir>/analytics/progression.jsonl. Events before
// initialisation or before the player's consent is on record are dropped with a log line.
// Depends on: analytics_journal.h; the engine's log.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/analytics/analytics_journal.h"

namespace sdk::analytics {

enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
const char* progressionStatusName(ProgressionStatus status);

class ProgressionAnalytics {
public:
    ProgressionAnalytics(std::string folder, engine::HttpClient& http, engine::Log& log,
                         std::string collectorUrl, std::function<bool()> consentGiven);

    void initialize();
    bool initialized() const { return initialized_; }

    // True when the event was recorded. `second` empty sends one progression name.
    bool addProgressionEvent(ProgressionStatus status, const std::string& first,
                             const std::string& second = {});

    const std::string& eventsPath() const { return journal_.path(); }

private:
    engine::Log& log_;                    // drops
    std::function<bool()> consentGiven_;  // the player's consent
    AnalyticsJournal journal_;            // progression.jsonl
    bool initialized_ = false;            // initialize() ran
};

}  // namespace sdk::analytics

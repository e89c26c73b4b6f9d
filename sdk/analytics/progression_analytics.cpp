/*
 * Turns progression steps into JSON records and hands them to a journal file that can be uploaded
 * to a collector. An event has to pass three gates in order: initialize() has run, consent is
 * given and the first name is not empty. A refused event is logged and reported as false, and it
 * is not queued for later. Construction already asks the journal to upload what is pending, while
 * new events wait for initialize().
 */
#include "sdk/analytics/progression_analytics.h"

#include "engine/core/log.h"

namespace sdk::analytics {

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Undefined:
            return "Undefined";
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached by a value outside the enum: a status cast from 7 is named "Undefined", while its
    // status_code in the event still says 7.
    return "Undefined";
}

ProgressionAnalytics::ProgressionAnalytics(std::string folder, engine::HttpClient& http,
                                           engine::Log& log, std::string collectorUrl,
                                           std::function<bool()> consentGiven)
    : log_(log),
      consentGiven_(std::move(consentGiven)),
      journal_(folder + "/progression.jsonl", http, log, std::move(collectorUrl)) {
    // Runs once per object and does not depend on initialize(), whose flag gates new events only.
    journal_.uploadPending();
}

void ProgressionAnalytics::initialize() {
    if (initialized_) return;
    initialized_ = true;
    log_.info("game analytics: initialised");
}

bool ProgressionAnalytics::addProgressionEvent(ProgressionStatus status, const std::string& first,
                                               const std::string& second) {
    if (!initialized_) {
        log_.warning("game analytics: progression event {0} dropped: not initialised", first);
        return false;
    }
    // Asked again for each event, so a changed answer counts from the next one. An empty function
    // skips the question, since calling an empty std::function would throw.
    if (consentGiven_ && !consentGiven_()) {
        log_.info("game analytics: progression event {0} dropped: no consent on record", first);
        return false;
    }
    if (first.empty()) {
        log_.warning("game analytics: progression event without a name dropped");
        return false;
    }
    // Start with "world1" and "level3" gives status "Start", status_code 1 and progression
    // ["world1","level3"]. The explicit json::array keeps a lone name in an array, which the
    // push_back below relies on.
    nlohmann::json event = {{"status", progressionStatusName(status)},
                            {"status_code", static_cast<int32_t>(status)},
                            {"progression", nlohmann::json::array({first})}};
    if (!second.empty()) event["progression"].push_back(second);
    journal_.append(std::move(event));
    return true;
}

}  // namespace sdk::analytics

// event_analytics — stand-in for the event-analytics service the game reports to.
//
// Owns: the service's predefined event and parameter names, its dependency check, data
// collection switch, user id, installation instance id and the events file
// (<data-dir>/analytics/events.jsonl). Events are validated as the real service does: a name
// of letters, digits and underscores that starts with a letter and has at most 40 characters,
// at most 25 parameters per event; what fails is dropped with a log line. Nothing is recorded
// while data collection is off or before the player's consent is on record.
// Depends on: analytics_journal.h; the engine's log.
//
// The dependency check and the instance-id request complete on a worker thread after a short
// latency, as the real service's tasks do; callers move their continuation to the main thread
// (runOnMainThread). The latency runs on the engine's real frame time, which advanceClock()
// hands over each frame, so headless runs on the simulated clock see the same order of
// events as windowed ones. Everything else is main thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "sdk/analytics/analytics_journal.h"

namespace sdk::analytics {

// Predefined names of the service.
inline constexpr const char* kEventLevelStart = "level_start";
inline constexpr const char* kEventLevelUp = "level_up";
inline constexpr const char* kEventLevelEnd = "level_end";
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kEventPostScore = "post_score";
inline constexpr const char* kEventJoinGroup = "join_group";
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterLevelName = "level_name";
inline constexpr const char* kParameterScore = "score";
inline constexpr const char* kParameterGroupId = "group_id";
inline constexpr const char* kParameterCharacter = "character";

inline constexpr size_t kMaxNameLength = 40;
inline constexpr size_t kMaxParameters = 25;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,  // also the value before the check completed
};
const char* dependencyStatusName(DependencyStatus status);

struct Parameter {
    std::string name;                                       // service name rules
    std::variant<std::int64_t, double, std::string> value;  // integer, float or text
};

// The outcome of an asynchronous request.
struct InstanceIdResult {
    enum class Status { Completed, Canceled, Faulted };
    Status status = Status::Completed;
    std::string id;     // Completed only
    std::string error;  // Faulted only
};

class EventAnalytics {
public:
    // Files go to `folder` (<data-dir>/analytics). `consentGiven` is asked before each event.
    EventAnalytics(std::string folder, engine::HttpClient& http, engine::Log& log,
                   std::string collectorUrl, std::function<bool()> consentGiven);
    ~EventAnalytics();  // waits for the worker threads
    EventAnalytics(const EventAnalytics&) = delete;
    EventAnalytics& operator=(const EventAnalytics&) = delete;

    // `done` runs once, on a worker thread, after the check's latency. `result` is what the
    // check finds (Available unless a test says otherwise).
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    void setCheckResult(DependencyStatus result) { checkResult_ = result; }

    void setAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    bool collectionEnabled() const { return collectionEnabled_; }
    void setUserId(std::string id) { userId_ = std::move(id); }
    const std::string& userId() const { return userId_; }

    // True when the event was recorded.
    bool logEvent(const std::string& name, const std::vector<Parameter>& parameters = {});

    // `done` runs once on a worker thread with the installation's id (made and stored on
    // first use).
    void getAnalyticsInstanceIdAsync(std::function<void(InstanceIdResult)> done);
    // Clears the events, the user id and the instance id; the next request makes a new id.
    void resetAnalyticsData();

    // Queues `work` from a worker thread for the main thread; drainMainThread() runs it.
    void runOnMainThread(std::function<void()> work);
    void drainMainThread();  // main thread, once per frame
    // The engine's real time in seconds; main thread, once per frame.
    void advanceClock(double realSeconds);

    static bool validName(const std::string& name);
    const std::string& eventsPath() const { return journal_.path(); }
    static constexpr double kLatencySeconds = 0.05;  // of every asynchronous task

private:
    std::string instanceId();
    // Starts a worker that runs `task` once kLatencySeconds of real time have passed.
    void afterLatency(std::function<void()> task);

    std::string folder_;                                          // <data-dir>/analytics
    engine::Log& log_;                                            // drops
    std::function<bool()> consentGiven_;                          // the player's consent
    AnalyticsJournal journal_;                                    // events.jsonl
    DependencyStatus checkResult_ = DependencyStatus::Available;  // what the check reports
    bool collectionEnabled_ = false;                // off until the starter switches it on
    std::string userId_;                            // set by the starter
    std::mutex queueMutex_;                         // guards mainQueue_
    std::vector<std::function<void()>> mainQueue_;  // work for the main thread
    std::mutex clockMutex_;                         // guards realNow_ and stopping_
    std::condition_variable clockChanged_;          // wakes the workers
    double realNow_ = 0.0;                          // the engine's real time, per frame
    bool stopping_ = false;                         // the service ends: workers give up
    std::vector<std::thread> workers_;              // asynchronous tasks, joined at the end
};

}  // namespace sdk::analytics

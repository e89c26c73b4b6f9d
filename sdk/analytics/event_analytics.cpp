/*
 * Checks events and hands them to the journal, and runs asynchronous tasks on worker threads timed
 * by the engine's clock. A worker started by afterLatency sleeps on clockChanged_ until
 * advanceClock brings realNow_ to its due time or the destructor sets stopping_. Its callback can
 * pass work back through runOnMainThread, which waits in mainQueue_ until drainMainThread runs it.
 * The clock and the queue have separate mutexes.
 */
#include "sdk/analytics/event_analytics.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace sdk::analytics {

const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

EventAnalytics::EventAnalytics(std::string folder, engine::HttpClient& http, engine::Log& log,
                               std::string collectorUrl, std::function<bool()> consentGiven)
    : folder_(std::move(folder)),
      log_(log),
      consentGiven_(std::move(consentGiven)),
      journal_(folder_ + "/events.jsonl", http, log, std::move(collectorUrl)) {
    journal_.uploadPending();
}

EventAnalytics::~EventAnalytics() {
    {
        // Changed under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        std::lock_guard lock(clockMutex_);
        stopping_ = true;
    }
    clockChanged_.notify_all();
    // Workers still waiting return without running their task; one already in its task is waited
    // for, as it may use this object.
    for (std::thread& worker : workers_)
        worker.join();
}

void EventAnalytics::advanceClock(double realSeconds) {
    {
        std::lock_guard lock(clockMutex_);
        realNow_ = realSeconds;
    }
    clockChanged_.notify_all();
}

void EventAnalytics::afterLatency(std::function<void()> task) {
    double due;
    {
        std::lock_guard lock(clockMutex_);
        // Called at 12.00 s, the task is due at 12.05: frames at 12.02 and 12.04 leave it waiting,
        // one at 12.06 releases it.
        due = realNow_ + kLatencySeconds;
    }
    workers_.emplace_back([this, due, task = std::move(task)] {
        std::unique_lock lock(clockMutex_);
        clockChanged_.wait(lock, [&] { return stopping_ || realNow_ >= due; });
        if (stopping_) return;
        // The task runs unlocked; holding the mutex would block advanceClock, and with it the main
        // thread, until the task ended.
        lock.unlock();
        task();
    });
}

void EventAnalytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    const DependencyStatus result = checkResult_;
    afterLatency([done = std::move(done), result] { done(result); });
}

void EventAnalytics::runOnMainThread(std::function<void()> work) {
    std::lock_guard lock(queueMutex_);
    mainQueue_.push_back(std::move(work));
}

void EventAnalytics::drainMainThread() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queueMutex_);
        // Swapping lets the work run without the lock, so it may call runOnMainThread itself; what
        // it adds waits for the next drain.
        work.swap(mainQueue_);
    }
    for (auto& w : work)
        w();
}

bool EventAnalytics::validName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // The cast matters because passing a negative char to isalpha is undefined. The name level_1
    // passes, while 1level and _level fail on the first character.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool EventAnalytics::logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (consentGiven_ && !consentGiven_()) {
        log_.info("analytics: event {0} dropped: no consent on record", name);
        return false;
    }
    if (!collectionEnabled_) {
        log_.info("analytics: event {0} dropped: data collection is off", name);
        return false;
    }
    if (!validName(name)) {
        log_.warning("analytics: event name '{0}' is not valid; event dropped", name);
        return false;
    }
    // Counts the parameters as given: 26 with one invalid name drop the whole event, although 25
    // would remain.
    if (parameters.size() > kMaxParameters) {
        log_.warning("analytics: event {0} has {1} parameters, at most {2}; event dropped", name,
                     parameters.size(), kMaxParameters);
        return false;
    }
    nlohmann::json params = nlohmann::json::object();
    for (const Parameter& p : parameters) {
        if (!validName(p.name)) {
            log_.warning("analytics: parameter name '{0}' of {1} is not valid; parameter dropped",
                         p.name, name);
            continue;
        }
        // The value keeps its own type in the JSON, and a repeated name overwrites the earlier
        // value.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    nlohmann::json event = {{"event", name}, {"params", params}};
    if (!userId_.empty()) event["user_id"] = userId_;
    event["instance_id"] = instanceId();
    journal_.append(std::move(event));
    return true;
}

std::string EventAnalytics::instanceId() {
    const std::string path = folder_ + "/instance_id";
    std::string id;
    // Two 64-bit numbers at 16 hex digits each make 32 characters; a stored id of another length
    // is replaced.
    if (std::ifstream in(path); in >> id && id.size() == 32) return id;
    std::random_device device;
    std::mt19937_64 random(device());
    id = fmt::format("{:016x}{:016x}", random(), random());
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::ofstream out(path, std::ios::trunc);
    out << id << "\n";
    if (!out.flush()) log_.error("analytics: cannot store the instance id in {0}", path);
    return id;
}

void EventAnalytics::getAnalyticsInstanceIdAsync(std::function<void(InstanceIdResult)> done) {
    // Made on the main thread: the file is not shared with the worker.
    InstanceIdResult result;
    result.id = instanceId();
    afterLatency([done = std::move(done), result = std::move(result)] { done(result); });
}

// Consent and the collection switch stay as they are; a missing instance_id file is not an error.
void EventAnalytics::resetAnalyticsData() {
    journal_.clear();
    userId_.clear();
    std::error_code ec;
    std::filesystem::remove(folder_ + "/instance_id", ec);
}

}  // namespace sdk::analytics

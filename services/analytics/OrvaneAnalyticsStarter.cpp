/*
 * Brings up the event-analytics service and turns method calls into its events. The awake step
 * picks the live instance, start requests the dependency check, and the answer travels from the
 * worker thread through the main-thread queue before any member is touched. Collection and the
 * user id are set only when the check reports Available, while checked() turns true on whatever
 * answer arrives. Methods that send an event go through logEvent, which drops it with a warning
 * when no service is installed.
 */
#include "services/analytics/OrvaneAnalyticsStarter.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "sdk/analytics/analytics_services.h"

namespace services {

namespace sa = sdk::analytics;

// The name "DisplayAnalyticsInstanceId" is bound to the wrapper DisplayInstanceId, which returns
// nothing and discards the flag that the method of that name hands back.
void OrvaneAnalyticsStarter::describe(engine::TypeBuilder<OrvaneAnalyticsStarter>& type) {
    type.op("AnalyticsLogin", &OrvaneAnalyticsStarter::AnalyticsLogin)
        .op("AnalyticsProgress", &OrvaneAnalyticsStarter::AnalyticsProgress)
        .op("AnalyticsScore", &OrvaneAnalyticsStarter::AnalyticsScore)
        .op("AnalyticsGroupJoin", &OrvaneAnalyticsStarter::AnalyticsGroupJoin)
        .op("AnalyticsLevelUp", &OrvaneAnalyticsStarter::AnalyticsLevelUp)
        .op("ResetAnalyticsData", &OrvaneAnalyticsStarter::ResetAnalyticsData)
        .op("DisplayAnalyticsInstanceId", &OrvaneAnalyticsStarter::DisplayInstanceId);
}

// Clearing the shared flag makes continuations still waiting in the main-thread queue return
// before they use the destroyed starter.
OrvaneAnalyticsStarter::~OrvaneAnalyticsStarter() {
    *alive_ = false;
    if (Instance == this) Instance = nullptr;
}

void OrvaneAnalyticsStarter::awake() {
    if (Instance && Instance != this) {
        world().destroy(object());
        return;
    }
    Instance = this;
}

sa::EventAnalytics* OrvaneAnalyticsStarter::service() const {
    auto* services = engine().system<sa::AnalyticsServices>();
    if (!services) {
        log().warning("event analytics: no analytics service installed");
        return nullptr;
    }
    return &services->events();
}

void OrvaneAnalyticsStarter::start() {
    // A duplicate rejected in awake must not request a second check.
    if (Instance != this) return;
    sa::EventAnalytics* events = service();
    if (!events) return;
    // Held weakly, so the pending callback can tell that the starter is gone both from a false
    // flag and from an expired pointer.
    std::weak_ptr<bool> alive = alive_;
    // The callback reaches the service through the raw pointer, so the service has to outlive the
    // request.
    events->checkAndFixDependenciesAsync([events, alive, this](sa::DependencyStatus status) {
        // Worker thread: only the service's main-thread queue is touched here.
        events->runOnMainThread([alive, this, status] {
            const auto flag = alive.lock();
            if (!flag || !*flag) return;
            // The answer is recorded before anything can return early, so Level_Analytics stops
            // waiting even when the dependencies are unavailable.
            dependencyStatus = status;
            dependencyChecked_ = true;
            sa::EventAnalytics* live = service();
            if (!live) return;
            if (status != sa::DependencyStatus::Available) {
                log().error("Could not resolve all analytics dependencies: {0}",
                            sa::dependencyStatusName(status));
                return;
            }
            log().info("Enabling data collection.");
            live->setAnalyticsCollectionEnabled(true);
            log().info("Set user properties.");
            // Not tested for null, because service() found the same system a few lines earlier in
            // this main-thread call.
            auto* services = engine().system<sa::AnalyticsServices>();
            live->setUserId(sa::deviceUniqueIdentifier(services->folder()));
            // Set last, so initialized() implies that collection is on and the user id has been
            // passed.
            firebaseInitialized = true;
        });
    });
}

void OrvaneAnalyticsStarter::logEvent(const std::string& name,
                                      const std::vector<sa::Parameter>& params) {
    if (sa::EventAnalytics* events = service()) events->logEvent(name, params);
}

void OrvaneAnalyticsStarter::Level_Analytics(bool isComplete, bool isFail, const std::string& mode,
                                             int32_t level) {
    log().info("Logging a level up event.");
    // Completion wins over failure, and neither means a start: status 2 from Level_Analytics
    // arrives as true and false and is logged as the level-up event.
    const char* name =
        isComplete ? sa::kEventLevelUp : (isFail ? sa::kEventLevelEnd : sa::kEventLevelStart);
    logEvent(name, {{sa::kParameterLevel, std::int64_t{level}}, {sa::kParameterLevelName, mode}});
}

void OrvaneAnalyticsStarter::AnalyticsLogin() {
    log().info("Logging a login event.");
    logEvent(sa::kEventLogin, {});
}

void OrvaneAnalyticsStarter::AnalyticsProgress() {
    log().info("Logging a progress event.");
    // The value is fixed, so each call sends 0.4 whatever the player has done.
    logEvent("progress", {{"percent", 0.4}});
}

void OrvaneAnalyticsStarter::AnalyticsScore() {
    log().info("Logging a post-score event.");
    logEvent(sa::kEventPostScore, {{sa::kParameterScore, std::int64_t{42}}});
}

void OrvaneAnalyticsStarter::AnalyticsGroupJoin() {
    log().info("Logging a group join event.");
    logEvent(sa::kEventJoinGroup, {{sa::kParameterGroupId, std::string("spoon_welders")}});
}

void OrvaneAnalyticsStarter::AnalyticsLevelUp() {
    log().info("Logging a level up event.");
    logEvent(sa::kEventLevelUp, {{sa::kParameterLevel, std::int64_t{5}},
                                 {sa::kParameterCharacter, std::string("mrspoon")},
                                 {"hit_accuracy", 3.14}});
}

void OrvaneAnalyticsStarter::ResetAnalyticsData() {
    log().info("Reset analytics data.");
    if (sa::EventAnalytics* events = service()) events->resetAnalyticsData();
}

// The flag is shared by the caller and the callback, so it stays readable after the starter is
// gone. It remains false when no service is installed or when the starter dies before the outcome
// is logged.
std::shared_ptr<const bool> OrvaneAnalyticsStarter::DisplayAnalyticsInstanceId() {
    auto logged = std::make_shared<bool>(false);
    sa::EventAnalytics* events = service();
    if (!events) return logged;
    std::weak_ptr<bool> alive = alive_;
    events->getAnalyticsInstanceIdAsync([events, alive, logged, this](sa::InstanceIdResult result) {
        // The result is copied into the queued function because the worker callback's own
        // parameter is gone by the time that function runs.
        events->runOnMainThread([alive, logged, this, result] {
            const auto flag = alive.lock();
            if (!flag || !*flag) return;
            // All three outcomes lead to the flag being set below, so true means that an outcome
            // was logged, not that an id was obtained.
            switch (result.status) {
                case sa::InstanceIdResult::Status::Canceled:
                    log().info("App instance ID fetch was canceled.");
                    break;
                case sa::InstanceIdResult::Status::Faulted:
                    log().info("Encounted an error fetching app instance ID {0}", result.error);
                    break;
                case sa::InstanceIdResult::Status::Completed:
                    log().info("App instance ID: {0}", result.id);
                    break;
            }
            *logged = true;
        });
    });
    return logged;
}

}  // namespace services

// OrvaneAnalyticsStarter — brings the event-analytics service up and sends through it.
//
// Owns: the single live starter (`Instance`; a later duplicate destroys its own object; it does
// not ask to survive scene loads), the dependency check's result, the initialised flag, the
// level events and the sample events the scene data may bind.
// Depends on: engine behaviours and the main-thread queue; sdk/analytics.
//
// The dependency check and the instance-id request complete on the service's worker thread;
// their continuations are posted to the main thread and check that the starter still lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "sdk/analytics/event_analytics.h"

namespace services {

class OrvaneAnalyticsStarter : public engine::Behaviour {
public:
    ~OrvaneAnalyticsStarter() override;
    void awake() override;
    void start() override;

    void Level_Analytics(bool isComplete, bool isFail, const std::string& mode, int32_t level);
    void AnalyticsLogin();
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void AnalyticsLevelUp();
    void ResetAnalyticsData();
    // The outcome is logged on the main thread; the returned flag reads true once it was.
    std::shared_ptr<const bool> DisplayAnalyticsInstanceId();
    void DisplayInstanceId() { DisplayAnalyticsInstanceId(); }

    bool initialized() const { return firebaseInitialized; }
    // The dependency check has answered (whatever it found).
    bool checked() const { return dependencyChecked_; }
    static void describe(engine::TypeBuilder<OrvaneAnalyticsStarter>& type);

    static inline OrvaneAnalyticsStarter* Instance = nullptr;  // the single live starter
    sdk::analytics::DependencyStatus dependencyStatus =
        sdk::analytics::DependencyStatus::UnavailableOther;  // the check's result

private:
    sdk::analytics::EventAnalytics* service() const;
    void logEvent(const std::string& name, const std::vector<sdk::analytics::Parameter>& params);

    bool firebaseInitialized = false;                             // collection on, user id set
    bool dependencyChecked_ = false;                              // the check's answer arrived
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // false once destroyed
};

}  // namespace services

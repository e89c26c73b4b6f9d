// analytics_fixture — an engine with the analytics stand-ins, real HTTP and the two starters
// up, and the files the services write.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/net/curl_http_client.h"
#include "remote/remote_test_util.h"
#include "sdk/analytics/analytics_journal.h"
#include "sdk/analytics/analytics_services.h"
#include "services/analytics/Level_Analytics.h"
#include "services/analytics/OrvaneAnalyticsStarter.h"
#include "services/analytics/analytics_types.h"

namespace testing_support {

class AnalyticsTest : public NetworkTest {
protected:
    // Installs HTTP and the services (sending to `collector` when given) on the current
    // engine, with consent on record unless `consent` is false.
    void install(const std::string& collector = {}, bool consent = true) {
        engine::CurlHttpConfig config;
        config.limits.totalTimeoutSeconds = 2.0;
        engine::installCurlHttp(eng(), config);
        sdk::analytics::installAnalytics(eng(), collector);
        services::registerAnalyticsTypes(eng().registry());
        if (consent) eng().settings().setInt("Privacy", 1);
    }

    // The starters, and one inactive reporter object per given state, named "Reporter<state>".
    void loadScene(const std::vector<int>& states) {
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back(
            {{"id", "analytics"},
             {"name", "Analytics"},
             {"components",
              {{{"type", "Game_AnalyticsStarter"}}, {{"type", "OrvaneAnalyticsStarter"}}}}});
        for (int state : states)
            objects.push_back(
                {{"id", "rep" + std::to_string(state)},
                 {"name", "Reporter" + std::to_string(state)},
                 {"active", false},
                 {"components", {{{"type", "Level_Analytics"}, {"levelState", state}}}}});
        ASSERT_TRUE(loadSceneJson(nlohmann::json{{"objects", objects}}.dump()));
    }

    bool waitStarted() {
        return runUntilAnswered(eng(), [] {
            return services::Level_Analytics::startersReady() &&
                   services::OrvaneAnalyticsStarter::Instance->initialized();
        });
    }

    void enable(int state) {
        world().findIncludingInactive("Reporter" + std::to_string(state))->setActive(true);
        eng().runFrame();
    }
    void disable(int state) {
        world().findIncludingInactive("Reporter" + std::to_string(state))->setActive(false);
        eng().runFrame();
    }

    std::vector<nlohmann::json> progression() const { return read("progression.jsonl"); }
    std::vector<nlohmann::json> events() const { return read("events.jsonl"); }
    std::string file(const std::string& name) const { return dataDir() + "/analytics/" + name; }

private:
    std::vector<nlohmann::json> read(const std::string& name) const {
        return sdk::analytics::AnalyticsJournal::read(file(name));
    }
};

}  // namespace testing_support

// Level reports and the starters: what each reporter sends to both services, the first-launch
// report once per installation, and nothing recorded without consent.
#include "analytics_fixture.h"
#include "services/analytics/Game_AnalyticsStarter.h"

namespace {

using testing_support::AnalyticsTest;
using Json = nlohmann::json;

// Runs the level reporters and the two starters inside an engine and compares what reached the two
// services, read back as progression() and events(). A test loads a scene holding reporters for
// the states it needs, waits for the starters, then enables a reporter by its state to make it
// send. Both recorded lists grow over the length of a test, so checks look at the last entry or at
// the growth since an earlier count.
class LevelReportTest : public AnalyticsTest {};

// One row of the report table. Settings carry over from row to row, so -1 leaves a key as the
// earlier rows left it; the row that needs unwritten keys has to come first.
struct ReportCase {
    int state;              // levelState of the reporter
    int mode;               // stored "Mode", -1 absent
    int level;              // stored "level", -1 absent
    const char* status;     // progression status recorded
    const char* modeName;   // first progression name, and the event's level name
    // One more than the stored level: a stored 4 is reported as "5", and an absent key as "1".
    const char* levelName;  // second progression name
    const char* event;      // event-analytics event, null for none
};

TEST_F(LevelReportTest, EachStateReportsModeAndLevelToBothServices) {
    const ReportCase cases[] = {
        {1, -1, -1, "Start", "Passenger", "1", "level_start"},  // keys never written
        {2, 1, 4, "Complete", "Free Mode", "5", "level_up"},
        {3, 2, 0, "Fail", "Parking Mode", "1", "level_end"},
        {1, 7, 9, "Start", "Update", "10", "level_start"},
        {0, 0, 2, "Undefined", "Passenger", "3", nullptr},
        {9, 0, 2, "Undefined", "Passenger", "3", nullptr},  // outside the enumeration
    };
    install();
    loadScene({0, 1, 2, 3, 9});
    ASSERT_TRUE(waitStarted());
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " mode " << c.mode);
        if (c.mode >= 0) eng().settings().setInt("Mode", c.mode);
        if (c.level >= 0) eng().settings().setInt("level", c.level);
        const size_t progressionBefore = progression().size();
        const size_t eventsBefore = events().size();

        enable(c.state);
        const auto p = progression();
        ASSERT_EQ(p.size(), progressionBefore + 1);
        EXPECT_EQ(p.back()["status"], c.status);
        // Json{a, b} with two plain strings builds an array, while the list of key and value pairs
        // further down builds an object.
        EXPECT_EQ(p.back()["progression"], (Json{c.modeName, c.levelName}));
        EXPECT_TRUE(p.back().contains("time"));
        const auto e = events();
        // States 0 and 9 still record an "Undefined" progression but send no event.
        if (!c.event) {
            EXPECT_EQ(e.size(), eventsBefore);
        } else {
            ASSERT_EQ(e.size(), eventsBefore + 1);
            EXPECT_EQ(e.back()["event"], c.event);
            EXPECT_EQ(e.back()["params"],
                      (Json{{"level", std::stoi(c.levelName)}, {"level_name", c.modeName}}));
        }
        // State 1 comes up in two rows, so its reporter must be off again before the second enable
        // can count as a change.
        disable(c.state);
    }
    // Four of the six rows have an event, and start, up and end share this one log text.
    EXPECT_EQ(logs().count("Logging a level up event."), 4);
}

TEST_F(LevelReportTest, EnablingTheSameReporterTwiceSendsTwoReports) {
    install();
    loadScene({2});
    ASSERT_TRUE(waitStarted());
    enable(2);
    disable(2);
    enable(2);
    EXPECT_EQ(progression().size(), 2u);
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(LevelReportTest, AReporterEnabledBeforeTheStartersAreUpWaitsForThem) {
    install();
    // Active from the start, as the level scene's start reporter is when loaded straight away.
    ASSERT_TRUE(loadSceneJson(R"({"objects": [
        {"id": "a", "name": "Analytics", "components": [{"type": "Game_AnalyticsStarter"},
                                                        {"type": "OrvaneAnalyticsStarter"}]},
        {"id": "r", "name": "Reporter", "components": [{"type": "Level_Analytics",
                                                        "levelState": 1}]}]})"));
    ASSERT_TRUE(testing_support::runUntilAnswered(eng(), [this] { return events().size() == 1; }));
    EXPECT_EQ(events()[0]["event"], "level_start");
    ASSERT_EQ(progression().size(), 1u);
    EXPECT_EQ(progression()[0]["status"], "Start");
}

TEST_F(LevelReportTest, FirstLaunchIsReportedOnceAfterTwoSeconds) {
    install();
    loadScene({});
    eng().runFor(1.9);
    EXPECT_TRUE(progression().empty());
    eng().runFor(0.2);
    const auto p = progression();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]["status"], "Start");
    EXPECT_EQ(p[0]["progression"], Json{"NewGame"});
    EXPECT_EQ(p[1]["status"], "Complete");
    EXPECT_EQ(eng().settings().getInt("GameStarted"), 1);

    // The stored "GameStarted" and the recorded reports both outlast the restart, so an unchanged
    // count of 2 means nothing was added.
    restartEngine();
    install();
    loadScene({});
    eng().runFor(3.0);
    EXPECT_EQ(progression().size(), 2u);  // no second "NewGame"
}

TEST_F(LevelReportTest, NothingIsRecordedBeforeConsentAndTheFirstLaunchWaitsForIt) {
    install({}, /*consent=*/false);
    loadScene({2});
    ASSERT_TRUE(waitStarted());
    enable(2);
    // Longer than the two-second wait, so the first-launch report is held back by consent and not
    // by time.
    eng().runFor(3.0);
    EXPECT_TRUE(progression().empty());
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(logs().contains("dropped: no consent on record"));
    EXPECT_EQ(eng().settings().getInt("GameStarted"), 0);

    eng().settings().setInt("Privacy", 1);
    eng().runFor(2.5);
    // Just the Start and Complete of "NewGame": the report dropped earlier is not sent late, or
    // there would be three.
    EXPECT_EQ(progression().size(), 2u);
    EXPECT_EQ(eng().settings().getInt("GameStarted"), 1);
}

TEST_F(LevelReportTest, ADuplicateStarterRemovesItselfAndTheFirstSurvivesLoads) {
    install();
    loadScene({});
    ASSERT_TRUE(waitStarted());
    auto* first = services::Game_AnalyticsStarter::Instance;
    auto* firstEvents = services::OrvaneAnalyticsStarter::Instance;
    loadScene({2});  // the next scene brings its own starters
    eng().runFrames(2);
    EXPECT_EQ(services::Game_AnalyticsStarter::Instance, first);
    EXPECT_EQ(services::OrvaneAnalyticsStarter::Instance, firstEvents);
    enable(2);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(LevelReportTest, UnresolvedDependenciesLeaveCollectionOff) {
    install();
    // Set before the scene loads, because the starter in it asks for the check result once it
    // runs.
    eng().system<sdk::analytics::AnalyticsServices>()->events().setCheckResult(
        sdk::analytics::DependencyStatus::UnavailableMissing);
    loadScene({2});
    ASSERT_TRUE(testing_support::runUntilAnswered(
        eng(), [] { return services::OrvaneAnalyticsStarter::Instance->checked(); }));
    EXPECT_TRUE(logs().contains("UnavailableMissing"));
    EXPECT_FALSE(logs().contains("Enabling data collection."));
    enable(2);
    // The progression service does not depend on the failed check, so just the event is dropped.
    EXPECT_EQ(progression().size(), 1u);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(logs().contains("dropped: data collection is off"));
}

}  // namespace

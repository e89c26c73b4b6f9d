// The analytics files and the collector: batches POSTed to a local server, kept when it is
// down and sent on the next start, a torn last line skipped, and the event service's rules.
#include <httplib.h>

#include <fstream>

#include "analytics_fixture.h"

namespace {

using sdk::analytics::AnalyticsJournal;
using sdk::analytics::EventAnalytics;
using sdk::analytics::Parameter;
using testing_support::AnalyticsTest;
using testing_support::LocalServer;
using testing_support::runUntilAnswered;
using Json = nlohmann::json;

// The tests install the services, load the starters and wait for them, then compare the files on
// disk with what a local server received. Two services write and send separately, one to
// events.jsonl and one to progression.jsonl, which is why several counts below come in twos.
class CollectorTest : public AnalyticsTest {
protected:
    // Valid only after install(), which puts the analytics services on the current engine.
    EventAnalytics& service() {
        return eng().system<sdk::analytics::AnalyticsServices>()->events();
    }
    // Every event the server received, batch by batch flattened.
    static std::vector<Json> received(const LocalServer& server) {
        // Each request body is a JSON array, and both services post to the same address, so the
        // result mixes events and progression entries.
        std::vector<Json> all;
        for (const auto& r : server.seen())
            for (const Json& e : Json::parse(r.body))
                all.push_back(e);
        return all;
    }
};

TEST_F(CollectorTest, TheCollectorReceivesEventsAsAJsonBatch) {
    LocalServer& collector = serve();
    collector.text("/collect", "ok");
    collector.start();
    // The server is started first, and its address then goes into the services as their collector.
    install(collector.base() + "collect");
    loadScene({2});
    ASSERT_TRUE(waitStarted());
    // Mode and level are stored before the reporter is enabled. The level counts from 0, so 4 is
    // reported as 5, and mode 1 is reported as "Free Mode".
    eng().settings().setInt("Mode", 1);
    eng().settings().setInt("level", 4);
    enable(2);
    ASSERT_TRUE(runUntilAnswered(eng(), [&] { return received(collector).size() == 2; }));

    const auto seen = collector.seen();
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/json");
    const auto all = received(collector);
    // The two services may arrive in either order, so the event is searched for by name. The
    // pointer leads into all, which must stay unchanged while it is used.
    const Json* levelUp = nullptr;
    for (const Json& e : all)
        if (e.value("event", "") == "level_up") levelUp = &e;
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ((*levelUp)["params"]["level"], 5);
    EXPECT_EQ((*levelUp)["params"]["level_name"], "Free Mode");
}

TEST_F(CollectorTest, EventsKeptWhileTheCollectorIsDownAreSentOnTheNextStart) {
    const int down = testing_support::refusedPort();
    install("http://127.0.0.1:" + std::to_string(down) + "/collect");
    loadScene({2, 3});
    ASSERT_TRUE(waitStarted());
    enable(2);
    ASSERT_TRUE(runUntilAnswered(eng(), [&] { return logs().count("unreachable") == 2; }));
    enable(3);  // while it is down: kept in the file, no new attempt this run
    runUntilAnswered(
        eng(), [] { return false; }, 0.3);
    EXPECT_EQ(logs().count("unreachable"), 2);  // once per service
    ASSERT_EQ(events().size(), 2u);
    // Taken from both files before the restart: this is the full number of entries the next start
    // has to deliver.
    const size_t recorded = events().size() + progression().size();

    LocalServer& collector = serve();
    collector.text("/collect", "ok");
    collector.start();
    restartEngine();
    // No scene is loaded this time; installing the services is enough to send what the files still
    // hold.
    install(collector.base() + "collect");
    ASSERT_TRUE(runUntilAnswered(eng(), [&] { return received(collector).size() == recorded; }));
    // Delivery is at least once: what the collector got before the game heard its answer
    // goes again. Wait for both answers before the next start.
    ASSERT_TRUE(runUntilAnswered(eng(), [&] { return logs().count("events sent to") == 2; }));
    // Only the event service's entries have an "event" key, so this separates them from the
    // progression entries.
    int levelEvents = 0;
    for (const Json& e : received(collector))
        if (e.contains("event")) ++levelEvents;
    EXPECT_EQ(levelEvents, 2);

    // Acknowledged batches are not sent again.
    restartEngine();
    install(collector.base() + "collect");
    runUntilAnswered(
        eng(), [] { return false; }, 0.5);
    // The half second above gives a wrong second delivery time to arrive; an unchanged total shows
    // there was none.
    EXPECT_EQ(received(collector).size(), recorded);
}

TEST_F(CollectorTest, ATornLastLineIsSkippedAndDoesNotSpoilTheNextEvent) {
    install();
    loadScene({});
    ASSERT_TRUE(waitStarted());
    ASSERT_TRUE(service().logEvent("first"));
    { std::ofstream(file("events.jsonl"), std::ios::app) << R"({"event": "torn", "par)"; }
    // The half-written line has no line end and cannot be parsed, so reading returns only the
    // first event.
    EXPECT_EQ(events().size(), 1u);
    // Simply appended, this event would join the torn text on one line and be lost with it.
    // Reading it back shows that it got a line of its own.
    ASSERT_TRUE(service().logEvent("second"));
    const auto e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]["event"], "first");
    EXPECT_EQ(e[1]["event"], "second");
}

TEST_F(CollectorTest, InvalidNamesAndTooManyParametersAreDropped) {
    // A name starts with a plain ASCII letter and has at most 40 characters: 40 passes and 41 does
    // not.
    const std::pair<std::string, bool> names[] = {
        {"level_up", true},
        {"a", true},
        {std::string(40, 'x'), true},
        {std::string(41, 'x'), false},
        {"", false},
        {"1st", false},
        {"_x", false},
        {"has space", false},
        {"dash-ed", false},
        {"ümlaut", false},
    };
    for (const auto& [name, valid] : names)
        EXPECT_EQ(EventAnalytics::validName(name), valid) << name;

    install();
    loadScene({});
    ASSERT_TRUE(waitStarted());
    std::vector<Parameter> many;
    for (int i = 0; i < 26; ++i)
        many.push_back({"p" + std::to_string(i), std::int64_t{i}});
    // With 26 parameters the whole event is refused and nothing is written; after one is removed,
    // 25 are accepted.
    EXPECT_FALSE(service().logEvent("many", many));
    many.pop_back();
    EXPECT_TRUE(service().logEvent("many", many));
    EXPECT_FALSE(service().logEvent("bad name"));
    // A bad parameter name costs only that parameter, and the event is still recorded with the
    // rest.
    EXPECT_TRUE(service().logEvent("partly", {{"ok", 1.5}, {"not ok", std::string("x")}}));
    EXPECT_TRUE(logs().contains("event name 'bad name' is not valid"));
    const auto e = events();
    // Four events were logged, but the one with 26 parameters and the one with the bad name left
    // no line.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]["params"].size(), 25u);
    EXPECT_EQ(e[1]["params"], (Json{{"ok", 1.5}}));
}

TEST_F(CollectorTest, InstanceIdIsLoggedOnTheMainThreadAndResetReplacesIt) {
    install();
    loadScene({});
    ASSERT_TRUE(waitStarted());
    auto& starter = *services::OrvaneAnalyticsStarter::Instance;
    auto logged = starter.DisplayAnalyticsInstanceId();
    // The ID arrives later, so frames are run until the returned flag turns true.
    ASSERT_TRUE(runUntilAnswered(eng(), [&] { return *logged; }));
    ASSERT_TRUE(logs().contains("App instance ID: "));
    std::string first;
    std::ifstream(file("instance_id")) >> first;
    EXPECT_EQ(first.size(), 32u);

    // Any event would do here; it is logged to see which IDs are written along with it.
    starter.AnalyticsScore();
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0]["instance_id"], first);
    EXPECT_FALSE(events()[0]["user_id"].get<std::string>().empty());
    // The reset also empties the event file, so the login event below is the only one left, and it
    // must carry a new ID.
    starter.ResetAnalyticsData();
    EXPECT_TRUE(logs().contains("Reset analytics data."));
    EXPECT_TRUE(events().empty());
    starter.AnalyticsLogin();
    ASSERT_EQ(events().size(), 1u);
    EXPECT_NE(events()[0]["instance_id"], first);
}

}  // namespace

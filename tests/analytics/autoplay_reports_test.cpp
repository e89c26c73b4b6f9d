// A headless autoplay of level 1 leaves readable start and win reports naming what was played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdk/analytics/analytics_journal.h"
#include "support/engine_fixture.h"

namespace {

// Runs the built game as a separate process and then reads the two files it leaves in its data
// folder. The stored level counts from 0, so level=0 has to be reported as level 1.
TEST(AutoplayReports, ALevelPlayedHeadlessIsReportedFromStartToWin) {
    const char* bin = std::getenv("CURBSIDE_BIN");
    ASSERT_NE(bin, nullptr) << "CURBSIDE_BIN is not set";
    // The folder has to live until both files have been read.
    testing_support::TempDir data;
    // The player's choice as the level list stores it: level 1 of the passenger mode.
    const std::string command = "'" + std::string(bin) + "' --autoplay 1 --data-dir '" +
                                data.path() +
                                "' --set Privacy=1 --set Mode=0 --set level=0 > /dev/null 2>&1";
    // A non-zero result covers both a failed launch and a failed run. The game's output is
    // discarded, so the command is printed for running by hand.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    using sdk::analytics::AnalyticsJournal;
    const auto progression = AnalyticsJournal::read(data.path() + "/analytics/progression.jsonl");
    const auto events = AnalyticsJournal::read(data.path() + "/analytics/events.jsonl");
    // Entries for other levels or modes are left out and the file order is kept, so the comparison
    // below also fails on a repeated or misplaced status.
    std::vector<std::string> statuses;
    for (const auto& p : progression)
        if (p["progression"].size() == 2 && p["progression"][0] == "Passenger" &&
            p["progression"][1] == "1")
            statuses.push_back(p["status"]);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Start", "Complete"}));
    // Here the level is a number, while the progression file has it as text. The defaults let
    // events without these parameters be skipped.
    std::vector<std::string> names;
    for (const auto& e : events)
        if (e["params"].value("level_name", "") == "Passenger" &&
            e["params"].value("level", 0) == 1)
            names.push_back(e["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_up"}));
}

}  // namespace

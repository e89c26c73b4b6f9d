// The proof that every numbered level can be won by driving: the real `curbside` program,
// headless, drives levels 1 to 35 with the autopilot in each car and each bus and must report
// no failure.
#include <gtest/gtest.h>

#include "support/program_run.h"

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testing_support::ProgramRun;
using testing_support::runCurbside;

// Newlines at the end are skipped first, so "x\nab\n" gives "ab"; text that is empty or only
// newlines gives "".
std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = text.rfind('\n', end);
    // With "x\nab\n", end is 3 and start is 1, so 2 characters are taken from index 2. Without an
    // earlier newline start is npos, and the unsigned end - start wraps to end + 1, the whole
    // line.
    return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

class AutoplayWith : public testing::TestWithParam<const char*> {};

TEST_P(AutoplayWith, AllThirtyFiveLevelsAreWonByDriving) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    const ProgramRun run = runCurbside(std::string("--headless --autoplay 1-35 ") + GetParam(),
                                       testing_support::Stderr::Dropped);
    // The whole line must match, so a run that covers fewer than 35 levels fails even with no
    // level lost.
    EXPECT_EQ(lastLine(run.output), "35 passed, 0 failed") << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The colon after the number keeps level 1 from being found in the line for level 11.
    for (int level = 1; level <= 35; ++level)
        EXPECT_NE(run.output.find("level " + std::to_string(level) + ": won in "),
                  std::string::npos)
            << "level " << level;
}

// The empty string adds no option, so that case drives whatever the program picks by default.
INSTANTIATE_TEST_SUITE_P(EveryVehicle, AutoplayWith,
                         testing::Values("", "--vehicle 1", "--vehicle 2", "--vehicle 3", "--bus 0",
                                         "--bus 1", "--bus 2", "--bus 3", "--bus 4"));

TEST(Autoplay, ACarAndABusTogetherOrAnUnknownBusAreRefused) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    // Buses 0 to 4 are driven above, so 5 and -1 lie just past either end.
    for (const char* bad : {"--vehicle 1 --bus 2", "--bus 5", "--bus -1"}) {
        const ProgramRun run = runCurbside(std::string("--headless --autoplay 1 ") + bad,
                                           testing_support::Stderr::Dropped);
        EXPECT_NE(run.exitStatus, 0) << bad;
        // A lost level could also give a non-zero status; the absent summary shows that no drive
        // was reported.
        EXPECT_EQ(run.output.find("passed"), std::string::npos) << bad << ": " << run.output;
    }
}

TEST(Autoplay, ABadListIsRefusedWithAReason) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    // The range oversteps 1 to 35 at both ends.
    const ProgramRun run =
        runCurbside("--headless --autoplay 0-40", testing_support::Stderr::Dropped);
    EXPECT_NE(run.output.find("bad level list"), std::string::npos) << run.output;
    EXPECT_NE(run.exitStatus, 0);
}

}  // namespace

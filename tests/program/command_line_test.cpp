// The command line as a player or a script writes it: numbers out of range, texts that are not
// numbers and empty paths are refused with a message and exit code 2, before anything runs or
// touches a store; --version and --help answer and exit 0.
#include <gtest/gtest.h>

#include "support/program_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testing_support::ProgramRun;
using testing_support::runCurbside;

TEST(CommandLine, OutOfRangeAndMalformedValuesAreRefusedWithExitCode2) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    struct Case {
        const char* arguments;
        const char* message;  // part of what it says
    };
    const Case cases[] = {
        {"--scene 99999999999999", "out of range"},
        {"--scene 2147483648", "out of range"},
        {"--frames 2147483648", "not in range"},
        {"--frames 4294967796", "not in range"},
        {"--frames 0", "not in range"},
        {"--frames 12x", "--frames"},
        {"--seconds nan", "expects seconds"},
        {"--seconds inf", "expects seconds"},
        {"--seconds -1", "expects seconds"},
        {"--seconds 1e300", "expects seconds"},
        {"--data-dir ''", "empty path"},
        {"--autoplay 1 --data-dir ''", "empty path"},
        {"--assets ''", "empty path"},
        {"--vehicle 4 --autoplay 1", "--vehicle"},
        {"--set Privacy=99999999999", "32-bit"},
        {"--no-such-flag", "no-such-flag"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runCurbside(std::string("--headless ") + c.arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
        EXPECT_EQ(run.output.find("scene loaded"), std::string::npos)
            << c.arguments << " ran before refusing";
    }
}

TEST(CommandLine, VersionAndGroupedHelpAnswerAndExitZero) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    const ProgramRun version = runCurbside("--version");
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output.rfind("curbside ", 0), 0u) << version.output;
    const ProgramRun help = runCurbside("--help");
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* part : {"Play:", "Test:", "Diagnostics:", "--assets", "Exit codes"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
}

}  // namespace

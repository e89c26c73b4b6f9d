// `curbside --headless --script FILE --screenshot PNG`: the script's last frame is drawn in a
// hidden window and written, or the run says why not and fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/curbside_main.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace {

class ScriptCaptureTest : public ::testing::Test {
protected:
    int runProgram() {
        std::vector<std::string> args = {"curbside", "--headless", "--data-dir",   dir_.path(),
                                         "--set",    "Privacy=1",  "--scene",      "Game",
                                         "--script", script(),     "--screenshot", picture()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        return curbside::runProgram(static_cast<int>(argv.size()), argv.data());
    }
    std::string script() const { return dir_.path() + "/level.flow"; }
    std::string picture() const { return dir_.path() + "/level.png"; }
    testing_support::TempDir dir_;
};

TEST_F(ScriptCaptureTest, TheLastFrameOfTheScriptIsWrittenOrTheReasonGiven) {
    std::ofstream(script()) << "expect scene Game\nframes 3\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(), 0);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::filesystem::exists(picture()));
    EXPECT_GT(std::filesystem::file_size(picture()), 10000u);

    // No way to draw: the script still runs, and the run fails saying why.
    std::filesystem::remove(picture());
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(runProgram(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    driver ? setenv("SDL_VIDEODRIVER", saved.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(err.find("screenshot not written: "), std::string::npos) << err;
    EXPECT_NE(out.find("2 steps, 0 failed"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(picture()));
}

TEST_F(ScriptCaptureTest, ATerminatedScriptRunEndsAtOnce) {
    // A script waiting a long game time in its hidden window: SIGTERM (here from `timeout`
    // after 5 s) must end it rather than become a quit event nobody reads; `timeout` says 124
    // when TERM did, 137 when it had to KILL 30 s later.
    std::ofstream(script()) << "wait game 100000\n";
    const std::string bin = testing_support::curbsideBinary();
    ASSERT_FALSE(bin.empty());
    const testing_support::ProgramRun run = testing_support::runCommand(
        "timeout -k 30 -s TERM 5 '" + bin + "' --headless --data-dir '" + dir_.path() +
        "' --set Privacy=1 --scene 1 --script '" + script() + "' --screenshot '" + picture() + "'");
    EXPECT_EQ(run.exitStatus, 124) << run.output;
}

}  // namespace

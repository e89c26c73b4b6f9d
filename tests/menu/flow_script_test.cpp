// The flow-script runner: its steps, its failure reports and its exit codes.
#include <fstream>
#include <sstream>

#include "app/flow_script.h"
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

class FlowScriptTest : public MenuTest {
protected:
    curbside::FlowScriptResult run(const std::string& script) {
        out_.str("");
        return curbside::runFlowScriptText(eng(), script, "test.flow", out_);
    }
    std::string output() const { return out_.str(); }
    std::ostringstream out_;
};

TEST_F(FlowScriptTest, TheDocumentedExamplePlaysFromLaunchToALoadedLevel) {
    std::ifstream in("tests/menu/fixtures/launch_to_level.flow");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const auto r = run(text.str());
    EXPECT_EQ(r.failures, 0) << output();
    EXPECT_GT(r.steps, 20);
    EXPECT_EQ(scene(), "Game");
}

TEST_F(FlowScriptTest, TheReadmeExamplePlaysFromLaunchToALoadedLevel) {
    std::ifstream in("README.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const size_t section = readme.find("## Flow scripts");
    ASSERT_NE(section, std::string::npos);
    const size_t begin = readme.find("```\n", section);
    ASSERT_NE(begin, std::string::npos);
    const size_t end = readme.find("```", begin + 4);
    ASSERT_NE(end, std::string::npos);
    const auto r = run(readme.substr(begin + 4, end - begin - 4));
    EXPECT_EQ(r.failures, 0) << output();
    EXPECT_EQ(scene(), "Game");
}

TEST_F(FlowScriptTest, FailedExpectationsAreReportedWithTheirLineAndTheRunGoesOn) {
    const auto r =
        run("expect scene Menu\n"
            "\n"
            "# a comment\n"
            "expect active mainPanel\n"
            "expect key Privacy 1\n"
            "press PrivacyLink\n"
            "expect text ConsentTitle \"Your privacy\"\n"
            "expect text ConsentTitle Privacy\n"
            "expect inactive NoSuchThing\n");
    EXPECT_EQ(r.steps, 7);
    EXPECT_EQ(r.failures, 5);
    const std::string out = output();
    EXPECT_NE(out.find("test.flow:1: expected scene 'Menu', active is 'Startup'"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("test.flow:4: expected 'mainPanel' active, but it is inactive"),
              std::string::npos);
    EXPECT_NE(out.find("test.flow:5: expected key 'Privacy' = 1, got 0"), std::string::npos);
    EXPECT_EQ(out.find("test.flow:6:"), std::string::npos);
    EXPECT_EQ(out.find("test.flow:7:"), std::string::npos);
    EXPECT_NE(
        out.find("test.flow:8: expected text of 'ConsentTitle' \"Privacy\", got \"Your privacy\""),
        std::string::npos);
    EXPECT_NE(out.find("test.flow:9: expected 'NoSuchThing' inactive, but there is no such object"),
              std::string::npos);
    EXPECT_EQ(eng().app().openedUrls().size(), 1u);  // the press in between still ran
}

TEST_F(FlowScriptTest, UnparsableLinesAreReportedNotRun) {
    const auto r =
        run("fly away\n"
            "press\n"
            "tap one two\n"
            "wait soon\n"
            "wait -1\n"
            "set Privacy lots\n"
            "set Privacy 99999999999\n"
            "key sideways escape\n"
            "expect text \"unclosed\n"
            "frames -2\n"
            "expect key Privacy 0\n");
    EXPECT_EQ(r.failures, 10) << output();
    EXPECT_NE(output().find("test.flow:1: unknown step 'fly'"), std::string::npos);
    EXPECT_NE(output().find("test.flow:9: unclosed quote"), std::string::npos);
    EXPECT_EQ(output().find("test.flow:11:"), std::string::npos);
    EXPECT_EQ(eng().settings().getInt(game::keys::kPrivacy), 0);
}

TEST_F(FlowScriptTest, StepsChangeTheGame) {
    const auto r =
        run("press AgreeBtn\n"
            "set MusicVolume 0.5\n"
            "expect key MusicVolume 0.5\n"
            "press StartGame\n"  // not a button: reported
            "frames 2\n"
            "wait 8.2\n"
            "expect scene Menu\n"
            "key down escape\n"
            "frames 1\n"
            "key up escape\n"
            "expect active QuitCanvas\n"
            "tap NoBtn\n"
            "expect active StartCanvas\n"
            "expect inactive QuitCanvas\n"
            "press PlayBtn\n"
            "tap 5 5\n"  // empty corner
            "expect active TruckCanvas\n");
    EXPECT_EQ(r.failures, 1) << output();
    EXPECT_NE(output().find("test.flow:4: no object named 'StartGame'"), std::string::npos);
}

TEST_F(FlowScriptTest, GameWaitsGiveUpWhenTimeStandsStill) {
    launch();
    eng().time().timeScale = 0.0;
    const auto r = run("wait game 1\n");
    EXPECT_EQ(r.failures, 1);
    EXPECT_NE(output().find("game time did not advance 1 s"), std::string::npos);
}

TEST_F(FlowScriptTest, ScriptFilesGiveAnExitCode) {
    const std::string good = dataDir() + "/good.flow";
    const std::string bad = dataDir() + "/bad.flow";
    std::ofstream(good) << "expect scene Startup\n";
    std::ofstream(bad) << "expect scene Menu\n";
    EXPECT_EQ(curbside::runFlowScript(eng(), good), 0);
    EXPECT_EQ(curbside::runFlowScript(eng(), bad), 1);
    EXPECT_EQ(curbside::runFlowScript(eng(), dataDir() + "/missing.flow"), 2);
}

}  // namespace
}  // namespace menu_test

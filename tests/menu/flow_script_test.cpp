// The flow-script runner: its steps, its failure reports and its exit codes.
#include <fstream>
#include <sstream>

#include "app/flow_script.h"
#include "app/flow_script_parser.h"
#include "game/state/settings_keys.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

// Plays flow scripts against the engine and the game's scenes, then checks the step and failure
// counts, the printed report and the state the game is left in. Script text goes through run(),
// which empties out_ first, so output() and printed() see the latest run alone. Fixture files and
// README blocks are played as they stand, while inline scripts try failing and unparsable lines,
// which must be reported under test.flow and their line number. Script files are also tried
// through the runner that returns an exit code. Fixtures and README have relative paths, so the
// tests must start in the folder that holds them.
class FlowScriptTest : public MenuTest {
protected:
    curbside::FlowScriptResult run(const std::string& script) {
        out_.str("");
        return curbside::runFlowScriptText(eng(), script, "test.flow", out_);
    }
    std::string output() const { return out_.str(); }
    bool printed(const std::string& fragment) const {
        return out_.str().find(fragment) != std::string::npos;
    }
    // Level 1 with the Jeep, past the gate and the first-game hold.
    void openLevelOne() {
        // The keys must be set before the scene loads. No car is stored, so the level starts with
        // the default, the Jeep.
        setKey(game::keys::kPrivacy, 1);
        setKey(game::keys::kGameFirstTime, 1);
        setKey(game::keys::kLevelNumber, 1);
        ASSERT_TRUE(eng().scenes().loadNow("Game"));
    }
    void runInTestMode(const std::string& fixture) {
        // Must be set before the script runs, so that it already holds when the script brings the
        // ads up.
        eng().app().setIdentifier("com.DefaultCompany.HelloWorld");
        const auto r = run(fileText(fixture));
        // Guards against an unread fixture: a script without steps has no failures either and
        // would pass the next check.
        EXPECT_GT(r.steps, 10);
        EXPECT_EQ(r.failures, 0) << output();
    }
    // A path that cannot be opened gives an empty text and no error, so callers also check the
    // number of steps.
    static std::string fileText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::ostringstream out_;
};

TEST_F(FlowScriptTest, TheDocumentedExamplePlaysFromLaunchToALoadedLevel) {
    std::ifstream in("tests/menu/fixtures/launch_to_level.flow");
    // Names a missing fixture as the cause here, before an empty script could pass the failure
    // check.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const auto r = run(text.str());
    EXPECT_EQ(r.failures, 0) << output();
    EXPECT_GT(r.steps, 20);
    EXPECT_EQ(scene(), "Game");
}

// The `index`th plain code block of the README's flow-script section.
std::string readmeExample(int index) {
    std::ifstream in("README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    size_t at = readme.find("## Flow scripts");
    // Walks from block to block, counting from 0. A missing heading leaves at as npos, so the loop
    // is skipped and the failure below is reported.
    for (int i = 0; at != std::string::npos && i <= index; ++i) {
        // The opening mark is three backticks and a line break, four characters in all, so the
        // text starts at begin + 4. A block opening at 100 and closing at 150 gives 46 characters
        // from 104.
        const size_t begin = readme.find("```\n", at);
        // Without an opening mark, npos is passed on to end, so the one check below covers both a
        // missing start and a missing close.
        const size_t end = begin == std::string::npos ? begin : readme.find("```", begin + 4);
        if (end == std::string::npos) break;
        if (i == index) return readme.substr(begin + 4, end - begin - 4);
        // Goes past the three closing backticks, which would otherwise be taken for the start of
        // the next block.
        at = end + 3;
    }
    // Marks the test as failed without stopping it; the caller then runs an empty script.
    ADD_FAILURE() << "README has no flow-script example " << index;
    return {};
}

TEST_F(FlowScriptTest, TheReadmeExamplePlaysFromLaunchToALoadedLevel) {
    const auto r = run(readmeExample(0));
    EXPECT_EQ(r.failures, 0) << output();
    EXPECT_EQ(scene(), "Game");
}

// Player flows around the ads, in test mode so the local network always fills.
TEST_F(FlowScriptTest, ThePradosUnlockVideoPlaysAndThePradoCanBeChosen) {
    runInTestMode("tests/menu/fixtures/unlock_prado.flow");
}

TEST_F(FlowScriptTest, ALostLevelShowsTheFailedScreensAdAsTheRecordSays) {
    runInTestMode("tests/menu/fixtures/level_lost_ad.flow");
}

TEST_F(FlowScriptTest, QuickClicksOnTheGateAndTheMenuEachCountInOneFrame) {
    launch();
    eng().runFrame();
    engine::Vec2 privacy, agree;
    ASSERT_TRUE(flow().screenCentreOf("PrivacyLink", privacy));
    ASSERT_TRUE(flow().screenCentreOf("AgreeBtn", agree));
    flow().input().click(privacy);  // a touchpad tap: press and release between two frames
    // Both clicks are waiting before the single frame runs, so that frame must pair each press
    // with its own release and position: one opens the link, the other stores the consent.
    flow().input().click(agree);
    eng().runFrame();
    EXPECT_EQ(eng().app().openedUrls().size(), 1u);
    EXPECT_EQ(key(game::keys::kPrivacy), 1);

    openMenu();
    engine::Vec2 play;
    ASSERT_TRUE(flow().screenCentreOf("PlayBtn", play));
    flow().input().click(play);
    eng().runFrame();
    EXPECT_TRUE(active("TruckCanvas"));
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
    // An object that does not exist fails even "expect inactive", so a misspelt name cannot pass
    // as a hidden object.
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
    // The first ten lines are refused and the eleventh runs and passes. It also proves that
    // neither "set" line took effect: "lots" is no number, and 99999999999 does not fit a 32-bit
    // integer.
    EXPECT_EQ(r.failures, 10) << output();
    EXPECT_NE(output().find("test.flow:1: unknown step 'fly'"), std::string::npos);
    EXPECT_NE(output().find("test.flow:9: unclosed quote"), std::string::npos);
    EXPECT_EQ(output().find("test.flow:11:"), std::string::npos);
    EXPECT_EQ(eng().settings().getInt(game::keys::kPrivacy), 0);
}

TEST_F(FlowScriptTest, StepsChangeTheGame) {
    // The script begins in the start-up scene, accepts the gate and waits 8.2 s to reach the menu.
    // Escape is held across one frame, so that the game gets to see it pressed before it is
    // released.
    const auto r =
        run("press AgreeBtn\n"
            "set MusicVolume 0.5\n"
            "expect key MusicVolume 0.5\n"
            "press StartGame\n"  // not a button: reported
            "frames 2\n"
            "wait 8.2\n"
            "expect scene Menu\n"
            "low memory\n"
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
    EXPECT_TRUE(logs().contains("unloaded unused assets: ")) << "through the menu's manager";
}

TEST_F(FlowScriptTest, GameWaitsGiveUpWhenTimeStandsStill) {
    launch();
    // At scale 0 game time never advances, so a wait for it cannot end by itself. The runner has
    // to give up and count a failure instead of hanging.
    eng().time().timeScale = 0.0;
    const auto r = run("wait game 1\n");
    EXPECT_EQ(r.failures, 1);
    EXPECT_NE(output().find("game time did not advance 1 s"), std::string::npos);
}

TEST_F(FlowScriptTest, ScriptFilesGiveAnExitCode) {
    const std::string good = dataDir() + "/good.flow";
    const std::string bad = dataDir() + "/bad.flow";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is run.
    std::ofstream(good) << "expect scene Startup\n";
    std::ofstream(bad) << "expect scene Menu\n";
    // The exit code is 0 when each step passes, 1 when a step fails and 2 when the file cannot be
    // read at all.
    EXPECT_EQ(curbside::runFlowScript(eng(), good), 0);
    EXPECT_EQ(curbside::runFlowScript(eng(), bad), 1);
    EXPECT_EQ(curbside::runFlowScript(eng(), dataDir() + "/missing.flow"), 2);
}

TEST_F(FlowScriptTest, FoldersEndlessDevicesAndHugeFilesAreNotScripts) {
    const std::string huge = dataDir() + "/huge.flow";
    // A single comment line, one byte over the limit: it holds no step that could fail, so the
    // size is the only reason to refuse it.
    std::ofstream(huge) << std::string(curbside::kMaxFlowScriptBytes + 1, '#');
    const std::string good = dataDir() + "/good.flow";
    std::ofstream(good) << "expect scene Startup\n";
    struct Case {
        std::string path;
        const char* why;
    };
    // The limit is 1024 * 1024 = 1048576 bytes. /dev/zero never ends, so reading has to stop by
    // the amount read and not wait for the end. The path below good.flow needs that file to exist,
    // because treating a regular file as a folder is what gives "Not a directory".
    const Case cases[] = {
        {dataDir(), "is a folder, not a flow script"},
        {"/dev/zero", "is larger than 1048576 bytes"},
        {huge, "is larger than 1048576 bytes"},
        {good + "/inside.flow", "cannot be read: Not a directory"},
        {dataDir() + "/missing.flow", "cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string text, error;
        EXPECT_FALSE(curbside::readFlowScriptFile(c.path, text, error)) << c.path;
        EXPECT_EQ(error, c.why) << c.path;
        // runFlowScript() reports to standard output instead of a stream passed in, so its text
        // has to be captured. Each capture must be ended before the next round starts another.
        testing::internal::CaptureStdout();
        EXPECT_EQ(curbside::runFlowScript(eng(), c.path), 2) << c.path;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.path + ": " + c.why + "\n");
    }
}

TEST_F(FlowScriptTest, TheDrivingExampleDrivesBrakesPausesAndWinsLevelOne) {
    // The script contains driving steps only and relies on the level being loaded already.
    openLevelOne();
    const auto r = run(fileText("tests/menu/fixtures/drive_level_one.flow"));
    EXPECT_EQ(r.failures, 0) << output();
    EXPECT_GT(r.steps, 25);
}

TEST_F(FlowScriptTest, TheReadmeDrivingExamplePlays) {
    openLevelOne();
    const auto r = run(readmeExample(1));
    EXPECT_EQ(r.failures, 0) << output();
    EXPECT_GT(r.steps, 8);
}

TEST_F(FlowScriptTest, DrivingStepsSayWhatTheyFound) {
    openLevelOne();
    eng().runFrame();
    // Copied before the script moves the Jeep; the heights and positions in the script are worked
    // out from it, so the test does not depend on where the level puts the car.
    const engine::Vec3 start = object("Jeep").position();
    // Writes a point as the three numbers a step takes, with dy added to the height.
    // std::to_string gives six decimals, so the point read back may differ slightly, which the
    // tolerances take up.
    auto at = [](const engine::Vec3& p, float dy) {
        return std::to_string(p.x) + " " + std::to_string(p.y + dy) + " " + std::to_string(p.z);
    };
    const auto r =
        run("expect speed above 5\n"      // 1
            "expect camera target Suv\n"  // 2
            "expect position Jeep " +
            at(start, 0) +
            " 0.5\n"  // 3 passes
            "place Jeep " +
            at(start, 30) +
            " 90\n"  // 4
            "expect position Jeep " +
            at(start, 30) +
            " 0.01\n"  // 5 passes
            "expect above Jeep " +
            std::to_string(start.y + 29) +
            "\n"  // 6 passes
            "expect position Jeep " +
            at(start, 0) +
            " 1\n"                      // 7
            "expect above Jeep 1000\n"  // 8
            "wait game 3\n"             // falls back down
            "expect position Jeep " +
            at(start, 0) +
            " 1.5\n"                                  // 10 passes
            "expect speed below 2\n"                  // 11 passes
            "expect timescale 0.0000001\n"            // 12
            "expect played click\n"                   // 13
            "call PauseSetting PauseSetting pause\n"  // 14
            "expect timescale 0\n"                    // 15
            "expect played click\n"                   // 16 passes
            "expect not played click\n"               // 17 passes
            "press ResumeButton\n"                    // 18
            "expect not played click\n"               // 19
            "wait until active Cmpltpanel 0.5\n"      // 20
            "wait until active NoSuchPanel 0.1\n"     // 21
            "expect played NoSuchSource\n"            // 22
            "call Jeep Player Nope\n"                 // 23
            "call Jeep Nope Restart\n"                // 24
            "call Terrain Player Restart\n"           // 25
            "call Nope Player Restart\n"              // 26
            "place Nope 0 0 0 0\n");                  // 27
    // Failed steps count as well, so each of the 27 lines is included.
    EXPECT_EQ(r.steps, 27);
    const std::vector<std::string> expected = {
        "test.flow:1: expected the speed of 'Jeep' above 5 km/h, it is 0",
        "test.flow:2: expected the camera to follow 'Suv', it follows 'Jeep'",
        "test.flow:7: expected 'Jeep' within 1 of (",
        "test.flow:8: expected 'Jeep' above height 1000, it is at (",
        "test.flow:12: expected time scale 1e-07, it is 1",
        "test.flow:13: expected a sound on 'click' to start since the script began, none did",
        "test.flow:15: expected time scale 0, it is 1e-07",
        "test.flow:19: expected no sound on 'click' to start since line 16, 1 did",
        "test.flow:20: 'Cmpltpanel' did not become active within 0.5 s of game time",
        "test.flow:21: 'NoSuchPanel' did not become active within 0.1 s of game time (no such "
        "object)",
        "test.flow:22: no object named 'NoSuchSource'",
        "test.flow:23: Player has no operation 'Nope'",
        "test.flow:24: no component type 'Nope'",
        "test.flow:25: 'Terrain' has no Player",
        "test.flow:26: no object named 'Nope'",
        "test.flow:27: no object named 'Nope'",
    };
    for (const std::string& line : expected)
        EXPECT_TRUE(printed(line)) << line << "\n--- got:\n" << output();
    // Also catches a failure that is not in the list: 16 of the 27 lines must fail, so the other
    // 11 have to pass.
    EXPECT_EQ(r.failures, static_cast<int>(expected.size())) << output();
}

TEST_F(FlowScriptTest, EveryStepParsesAndWritesBackAsItself) {
    using K = curbside::FlowStepKind;
    // Besides plain forms, the lines include quoted names, escaped quotes, an empty text, negative
    // numbers and exponents, which writing a step back could easily spoil.
    const struct {
        const char* line;
        K kind;
    } cases[] = {
        {"press PlayBtn", K::Press},
        {"tap 10.5 -3", K::TapPoint},
        {"tap \"Level 7\"", K::TapName},
        {"key down up", K::KeyDown},
        {"key up space", K::KeyUp},
        {"axis \"Mouse X\" -0.25", K::Axis},
        {"wait 1e-3", K::WaitReal},
        {"wait game 6.1", K::WaitGame},
        {"wait until active Cmpltpanel 3", K::WaitUntilActive},
        {"frames 0", K::Frames},
        {"set MusicVolume 1.", K::Set},
        {"set lockCity -7", K::Set},
        {"place Jeep 1 2 3 -90", K::Place},
        {"call PauseSetting PauseSetting pause", K::Call},
        {"low memory", K::LowMemory},
        {"expect active a#b", K::ExpectActive},
        {"expect inactive \"\\\"quoted\\\\\"", K::ExpectInactive},
        {"expect text Label \"\"", K::ExpectText},
        {"expect key Privacy 1", K::ExpectKey},
        {"expect key MusicVolume 1.5e20", K::ExpectKey},
        {"expect scene Game", K::ExpectScene},
        {"expect speed below 2", K::ExpectSpeedBelow},
        {"expect speed above 0", K::ExpectSpeedAbove},
        {"expect position Jeep 0 -1.5 2 0.1", K::ExpectPosition},
        {"expect above Jeep -3", K::ExpectAbove},
        {"expect timescale 0.0000001", K::ExpectTimescale},
        {"expect played win", K::ExpectPlayed},
        {"expect not played \"lose it\"", K::ExpectNotPlayed},
        {"expect camera target \"Main Camera\"", K::ExpectCameraTarget},
    };
    for (const auto& c : cases) {
        const curbside::FlowLine line = curbside::parseFlowLine(c.line, 1);
        ASSERT_TRUE(line.isStep) << c.line << ": " << line.error;
        EXPECT_EQ(line.step.kind, c.kind) << c.line;
        // The steps are compared, not the texts, because the written form may differ from the
        // original: "1." comes back as "1.0".
        const std::string again = curbside::formatFlowStep(line.step);
        const curbside::FlowLine reread = curbside::parseFlowLine(again, 1);
        ASSERT_TRUE(reread.isStep) << again << ": " << reread.error;
        EXPECT_EQ(reread.step, line.step) << c.line << " -> " << again;
    }
    const curbside::FlowLine floatKey = curbside::parseFlowLine("set MusicVolume 1.", 1);
    // The decimal point makes the value a float. Writing it as "1.0" keeps the point, so reading
    // it again does not turn it into an integer.
    EXPECT_TRUE(floatKey.step.floatValue);
    EXPECT_EQ(curbside::formatFlowStep(floatKey.step), "set MusicVolume 1.0");
    EXPECT_EQ(curbside::parseFlowLine("expect speed below -1", 1).error,
              "expected: expect speed below KMH (KMH '-1' is below 0)");
    EXPECT_EQ(curbside::parseFlowLine("axis Vertical", 1).error, "expected: axis NAME VALUE");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(curbside::parseFlowLine("expect camera Jeep", 1).error.rfind("expected: ", 0), 0u);
}

TEST_F(FlowScriptTest, StepTextIsPrintedWithItsControlCharactersEscaped) {
    // The literal is broken after \x9b because a hex escape takes in each hex digit that follows
    // and would swallow the 31. The bytes c2 9b are the UTF-8 form of U+009B, a control character
    // that some terminals treat like ESC followed by a bracket.
    const auto r =
        run("press \"\x1b]0;owned\x07\x1b[2J\"\n"
            "fly\x7f \xc2\x9b"
            "31m\n"
            "press Caf\xc3\xa9\n");
    EXPECT_EQ(r.failures, 3);
    const std::string out = output();
    // The raw bytes must be gone from the report; the checks further down look for their
    // written-out forms.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
    EXPECT_TRUE(printed("no object named '\\x1b]0;owned\\x07\\x1b[2J'")) << out;
    EXPECT_TRUE(printed("unknown step 'fly\\x7f'")) << out;
    EXPECT_TRUE(printed("no object named 'Caf\xc3\xa9'")) << "text stays as it is";
    // Both characters start with the byte c2, yet only U+009B is a control character. U+00A0, the
    // no-break space, is text and stays, so the first byte alone cannot decide.
    EXPECT_EQ(curbside::printable("\xc2\x9b\xc2\xa0"), "\\xc2\\x9b\xc2\xa0");
}

TEST_F(FlowScriptTest, AnOversizedTextRunsNothing) {
    // Line breaks only, so nothing but the size can be the reason for refusing the text.
    const std::string huge(curbside::kMaxFlowScriptBytes + 1, '\n');
    // A valid step stands in front of the filler. The key staying 0 shows that the size is checked
    // before the first step runs, not when the limit is reached.
    const auto r = run("set Privacy 1\n" + huge);
    EXPECT_EQ(r.steps, 0);
    EXPECT_EQ(r.failures, 1);
    EXPECT_TRUE(printed("test.flow: larger than 1048576 bytes")) << output();
    EXPECT_EQ(key(game::keys::kPrivacy), 0);
}

}  // namespace
}  // namespace menu_test

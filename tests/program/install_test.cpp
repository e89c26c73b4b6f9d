// The installed game: `cmake --install` into a temporary prefix lays out the program, its data
// and the desktop integration as a Linux packager expects, Debian's validators accept the
// desktop entry and the AppStream metadata, and the installed program finds its data and its
// window module from any folder. A program without data, or pointed at a bad folder, says so
// and exits 3; one without its window module says so when it is asked for a picture.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ProgramRun;
using testing_support::runCommand;

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

fs::path programPath() {
    return testing_support::curbsideBinary();
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(programPath().empty()) << "CURBSIDE_BIN is not set";
        root_ = fs::temp_directory_path() / ("curbside-install-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;  // scratch folder: prefix, data folders, copies
};

TEST_F(InstallTest, InstalledLayoutValidatesAndReachesTheMenuFromAnotherFolder) {
    const fs::path prefix = root_ / "prefix";
    const ProgramRun install = runCommand("cmake --install " + quoted(programPath().parent_path()) +
                                          " --prefix " + quoted(prefix));
    ASSERT_EQ(install.exitStatus, 0) << install.output;

    for (const char* file :
         {"bin/curbside", "share/curbside/build.json", "share/curbside/scenes/game.json",
          "share/curbside/sounds/horn.wav", "share/applications/com.curbside.game.desktop",
          "share/metainfo/com.curbside.game.metainfo.xml",
          "share/icons/hicolor/48x48/apps/curbside.png",
          "share/icons/hicolor/256x256/apps/curbside.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    const ProgramRun desktop = runCommand(
        "desktop-file-validate " + quoted(prefix / "share/applications/com.curbside.game.desktop"));
    EXPECT_EQ(desktop.exitStatus, 0) << desktop.output;
    const ProgramRun appstream =
        runCommand("appstreamcli validate --no-net " +
                   quoted(prefix / "share/metainfo/com.curbside.game.metainfo.xml"));
    EXPECT_EQ(appstream.exitStatus, 0) << appstream.output;

    // From an unrelated folder, with consent already on record: the gate lets the player
    // through to the main menu after its wait.
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    const ProgramRun game = runCommand("cd " + quoted(elsewhere) + " && " +
                                       quoted(prefix / "bin/curbside") + " --headless --data-dir " +
                                       quoted(root_ / "data") + " --set Privacy=1 --seconds 10");
    EXPECT_EQ(game.exitStatus, 0) << game.output;
    EXPECT_NE(game.output.find("scene loaded: Menu (build index 1)"), std::string::npos)
        << game.output;

    // A picture is drawn through the window module installed beside the data. Under the leak
    // checker the one-time allocations Mesa and D-Bus keep to the end are reported but, as in
    // the window tests, do not fail the run.
    const fs::path picture = root_ / "menu.png";
    const ProgramRun drawn = runCommand("cd " + quoted(elsewhere) + " && LSAN_OPTIONS=exitcode=0 " +
                                        quoted(prefix / "bin/curbside") +
                                        " --headless --data-dir " + quoted(root_ / "data") +
                                        " --scene Menu --frames 2 --screenshot " + quoted(picture));
    EXPECT_EQ(drawn.exitStatus, 0) << drawn.output;
    EXPECT_TRUE(fs::is_regular_file(picture)) << drawn.output;
}

TEST_F(InstallTest, AMovedProgramWithoutDataSaysSoAndAssetsPointsItAtACopy) {
    const fs::path lonely = root_ / "bin" / "curbside";
    fs::create_directories(lonely.parent_path());
    fs::copy_file(programPath(), lonely);

    const ProgramRun missing = runCommand(quoted(lonely) + " --headless --frames 1");
    EXPECT_EQ(missing.exitStatus, 3) << missing.output;
    EXPECT_NE(missing.output.find("no game data"), std::string::npos) << missing.output;
    EXPECT_EQ(std::count(missing.output.begin(), missing.output.end(), '\n'), 1) << missing.output;

    const fs::path notAFolder = root_ / "file";
    fs::create_directories(root_ / "empty");
    std::fclose(std::fopen(notAFolder.c_str(), "w"));
    for (const fs::path& bad : {notAFolder, root_ / "empty", root_ / "absent"}) {
        const ProgramRun refused =
            runCommand(quoted(lonely) + " --assets " + quoted(bad) + " --headless --frames 1");
        EXPECT_EQ(refused.exitStatus, 3) << bad << "\n" << refused.output;
    }

    // A tester's modified copy of the data: a start scene that exists only in the copy.
    const fs::path copy = root_ / "my-assets";
    fs::copy(engine::findAssetDir(), copy, fs::copy_options::recursive);
    {
        std::FILE* f = std::fopen((copy / "build.json").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"scenes": [{"name": "Garage", "file": "scenes/physics_test.json"}]})", f);
        std::fclose(f);
    }
    const ProgramRun played =
        runCommand(quoted(lonely) + " --assets " + quoted(copy) + " --headless --data-dir " +
                   quoted(root_ / "data") + " --frames 2");
    EXPECT_EQ(played.exitStatus, 0) << played.output;
    EXPECT_NE(played.output.find("scene loaded: Garage (build index 0)"), std::string::npos)
        << played.output;

    // Without its window module beside it the program still plays headless, and a picture
    // asked for is refused with the reason.
    const ProgramRun undrawn =
        runCommand(quoted(lonely) + " --assets " + quoted(copy) + " --headless --data-dir " +
                   quoted(root_ / "data") + " --frames 2 --screenshot " + quoted(root_ / "x.png"));
    EXPECT_EQ(undrawn.exitStatus, 1) << undrawn.output;
    EXPECT_NE(undrawn.output.find("no window module"), std::string::npos) << undrawn.output;
}

}  // namespace

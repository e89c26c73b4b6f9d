// The installed game: `cmake --install` into a temporary prefix lays out the program, its data
// and the desktop integration as a Linux packager expects, Debian's validators accept the
// desktop entry and the AppStream metadata, and the installed program finds its data from any
// folder. A program without data, or pointed at a bad folder, says so and exits 3.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

struct CommandRun {
    std::string output;  // stdout and stderr together
    int exitStatus = -1;
};

// Runs a shell command built from paths this test made itself.
CommandRun run(const std::string& command) {
    CommandRun result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

fs::path programPath() {
    const char* bin = std::getenv("CURBSIDE_BIN");
    return bin ? fs::path(bin) : fs::path();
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
    const CommandRun install = run("cmake --install " + quoted(programPath().parent_path()) +
                                   " --prefix " + quoted(prefix));
    ASSERT_EQ(install.exitStatus, 0) << install.output;

    for (const char* file :
         {"bin/curbside", "share/curbside/build.json", "share/curbside/scenes/game.json",
          "share/curbside/sounds/horn.wav", "share/applications/com.curbside.game.desktop",
          "share/metainfo/com.curbside.game.metainfo.xml",
          "share/icons/hicolor/48x48/apps/curbside.png",
          "share/icons/hicolor/256x256/apps/curbside.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    const CommandRun desktop = run("desktop-file-validate " +
                                   quoted(prefix / "share/applications/com.curbside.game.desktop"));
    EXPECT_EQ(desktop.exitStatus, 0) << desktop.output;
    const CommandRun appstream =
        run("appstreamcli validate --no-net " +
            quoted(prefix / "share/metainfo/com.curbside.game.metainfo.xml"));
    EXPECT_EQ(appstream.exitStatus, 0) << appstream.output;

    // From an unrelated folder, with consent already on record: the gate lets the player
    // through to the main menu after its wait.
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    const CommandRun game =
        run("cd " + quoted(elsewhere) + " && " + quoted(prefix / "bin/curbside") +
            " --headless --data-dir " + quoted(root_ / "data") + " --set Privacy=1 --seconds 10");
    EXPECT_EQ(game.exitStatus, 0) << game.output;
    EXPECT_NE(game.output.find("scene loaded: Menu (build index 1)"), std::string::npos)
        << game.output;
}

TEST_F(InstallTest, AMovedProgramWithoutDataSaysSoAndAssetsPointsItAtACopy) {
    const fs::path lonely = root_ / "bin" / "curbside";
    fs::create_directories(lonely.parent_path());
    fs::copy_file(programPath(), lonely);

    const CommandRun missing = run(quoted(lonely) + " --headless --frames 1");
    EXPECT_EQ(missing.exitStatus, 3) << missing.output;
    EXPECT_NE(missing.output.find("no game data"), std::string::npos) << missing.output;
    EXPECT_EQ(std::count(missing.output.begin(), missing.output.end(), '\n'), 1) << missing.output;

    const fs::path notAFolder = root_ / "file";
    fs::create_directories(root_ / "empty");
    std::fclose(std::fopen(notAFolder.c_str(), "w"));
    for (const fs::path& bad : {notAFolder, root_ / "empty", root_ / "absent"}) {
        const CommandRun refused =
            run(quoted(lonely) + " --assets " + quoted(bad) + " --headless --frames 1");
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
    const CommandRun played =
        run(quoted(lonely) + " --assets " + quoted(copy) + " --headless --data-dir " +
            quoted(root_ / "data") + " --frames 2");
    EXPECT_EQ(played.exitStatus, 0) << played.output;
    EXPECT_NE(played.output.find("scene loaded: Garage (build index 0)"), std::string::npos)
        << played.output;
}

}  // namespace

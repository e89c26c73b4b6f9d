// The generated files are what their generators make of today's tables, and every scene the
// game loads names only sound clips that exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/state/environment_codes.h"
#include "world_test.h"

namespace world_tests {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "" when the two files hold the same bytes, else where they first differ.
std::string difference(const fs::path& fresh, const fs::path& checkedIn) {
    if (!fs::exists(fresh)) return "the generator did not write it";
    const std::string a = readAll(fresh), b = readAll(checkedIn);
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at < 40 ? 0 : at - 40;
    return "differs at byte " + std::to_string(at) + ": generated \"" + a.substr(from, 80) +
           "\", checked in \"" + b.substr(from, 80) + "\"";
}

class GeneratedFiles : public WorldTest {};

TEST_F(GeneratedFiles, RegeneratingEveryGeneratedFileChangesNothing) {
    const fs::path repo = fs::current_path();  // the tests run from the source folder
    const fs::path out = fs::path(dataDir()) / "generated";
    const fs::path log = fs::path(dataDir()) / "generators.log";
    const std::string levelgen = "python3 '" + (repo / "tools/levelgen/build_scenes.py").string() +
                                 "' --out '" + out.string() + "' >>'" + log.string() + "' 2>&1";
    const std::string menugen = "python3 '" + (repo / "tools/menugen/menugen.py").string() + "' '" +
                                (out / "assets").string() + "' >>'" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(levelgen.c_str()), 0) << readAll(log);
    ASSERT_EQ(std::system(menugen.c_str()), 0) << readAll(log);
    for (const char* file :
         {"assets/scenes/game.json", "assets/scenes/loading.json", "assets/scenes/startup.json",
          "assets/scenes/menu.json", "game/level/level_starts.h"}) {
        EXPECT_EQ(difference(out / file, repo / file), "")
            << file << ": run its generator and commit the result";
    }
}

TEST_F(GeneratedFiles, NoSceneLoadPlaysAClipSilent) {
    for (int index = 0; index < eng().scenes().sceneCount(); ++index) {
        SCOPED_TRACE(eng().scenes().scene(index)->name);
        ASSERT_TRUE(eng().scenes().loadNow(index)) << logText();
        eng().runFrames(2);
    }
    // The level scene as every kind of visit sets it up.
    for (int env = game::codeOf(game::Environment::None);
         env <= game::codeOf(game::Environment::Forest); ++env) {
        eng().settings().setInt(game::keys::kEnv, env);
        loadLevel(5);
        eng().runFrames(2);
    }
    EXPECT_FALSE(logs().contains("plays silent")) << logText();
}

}  // namespace
}  // namespace world_tests

// The level scene as a player first sees it: the start of numbered levels and of each
// environment, drawn in a window. Each picture must show a place (not a blank or one-colour
// screen) and each must differ from the others. With CURBSIDE_CAPTURE_DIR set, the pictures
// are also written there (the README's pictures come from this).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/render/screen_capture.h"
#include "game_window_fixture.h"

namespace engine {
namespace {

using testing_support::GameInWindowTest;

struct Start {
    const char* name;    // picture name
    int levelNumber;     // "LevelNumber", 0 for none
    int env;             // "env": 0 numbered levels, 1 city, 2 desert, 3 forest
    const char* envKey;  // the environment's level key, or null
};

const Start kStarts[] = {
    {"level1", 1, 0, nullptr},
    {"level12", 12, 0, nullptr},
    {"level25", 25, 0, nullptr},
    {"city", 0, 1, game::keys::kLevelCity},
    {"desert", 0, 2, game::keys::kLevelDesert},
    {"forest", 0, 3, game::keys::kLevelForest},
};

// Distinct colours after dropping the low bits: a blank or washed-out frame has a handful.
size_t colourCount(const Texture& t) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < t.rgba.size(); i += 4)
        seen.insert((t.rgba[i] >> 3) << 10 | (t.rgba[i + 1] >> 3) << 5 | (t.rgba[i + 2] >> 3));
    return seen.size();
}

// Share of pixels whose colour differs clearly between two frames of one size.
double changedShare(const Texture& a, const Texture& b) {
    size_t changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                      std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
        changed += d > 60;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

TEST_F(GameInWindowTest, EveryPlaceStartsAsAPictureOfItsOwn) {
    const char* dir = std::getenv("CURBSIDE_CAPTURE_DIR");
    std::vector<Texture> pictures;
    for (const Start& s : kStarts) {
        eng().settings().setInt(game::keys::kGameFirstTime, 1);
        eng().settings().setInt(game::keys::kPlayer, 0);
        eng().settings().setInt(game::keys::kLevelNumber, s.levelNumber);
        eng().settings().setInt(game::keys::kEnv, s.env);
        if (s.envKey) eng().settings().setInt(s.envKey, 1);
        ASSERT_TRUE(eng().scenes().loadNow("Game")) << s.name;
        step(40);  // the chase camera settles behind the vehicle
        pictures.push_back(capture());
        const Texture& t = pictures.back();
        EXPECT_GT(colourCount(t), 200u) << s.name << " looks blank";
        if (dir) {
            std::string error;
            EXPECT_TRUE(writePng(std::string(dir) + "/" + s.name + ".png", t, error)) << error;
        }
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(changedShare(pictures[i], pictures[j]), 0.15)
                << kStarts[i].name << " and " << kStarts[j].name << " look alike";
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

}  // namespace
}  // namespace engine

// The lane a driver keeping right is steered along: its own lane, the one a lane over when it
// is on the wrong side, the outer one where two streets overlap, and none for a broken file.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/street_lanes.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace {

using engine::Vec3;

// A street along +x with its two lanes 3.5 m apart (driven on the right: eastbound at z = -1.75,
// westbound at z = 1.75), and a second street overlapping it 3 m north, as two route legs that
// share a road do.
constexpr const char* kStreets = R"({"laneWidth": 3.5, "junctions": [], "lanes": [
  {"street": 0, "points": [[0, 0, -1.75], [50, 0, -1.75], [100, 0, -1.75]]},
  {"street": 0, "points": [[100, 0, 1.75], [0, 0, 1.75]]},
  {"street": 1, "points": [[0, 0, 1.25], [100, 0, 1.25]]},
  {"street": 1, "points": [[100, 0, 4.75], [0, 0, 4.75]]}],
  "pavements": []})";

class StreetLanesTest : public ::testing::Test {
protected:
    std::string write(const std::string& text) {
        const std::string file = dir.path() + "/streets.json";
        std::ofstream(file) << text;
        return file;
    }
    testing_support::TempDir dir;
    engine::Log log;
    curbside::StreetLanes lanes;
};

TEST_F(StreetLanesTest, SteersAlongTheRightmostLaneRunningItsWay) {
    ASSERT_TRUE(lanes.load(write(kStreets), log));
    struct Case {
        const char* what;
        Vec3 from, heading;
        float wantZ;  // the lane steered along
        float wantX;  // the point 10 m on, never past the lane's end
    };
    const Case cases[] = {
        {"in its lane", {20, 0, -1.5f}, {1, 0, 0.2f}, -1.75f, 30.0f},
        {"on the other street's lane where two overlap: the outer one",
         {20, 0, 1.25f},
         {1, 0, 0},
         -1.75f,
         30.0f},
        {"westbound: the outer of the two lanes that run its way",
         {60, 0, 2.0f},
         {-1, 0, 0},
         4.75f,
         50.0f},
        {"near the lane's end", {95, 0, -1.75f}, {1, 0, 0}, -1.75f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 out{0.0f};
        float left = 0.0f;
        ASSERT_TRUE(lanes.pointAhead(c.from, c.heading, 10.0f, 4.5f, out, left));
        EXPECT_NEAR(out.z, c.wantZ, 1e-3f);
        EXPECT_NEAR(out.x, c.wantX, 1e-3f);
    }
    Vec3 out{0.0f};
    float left = 0.0f;
    EXPECT_TRUE(lanes.pointAhead({95, 0, -1.75f}, {1, 0, 0}, 10.0f, 4.5f, out, left));
    EXPECT_NEAR(left, 5.0f, 1e-3f);
    // Across the street, or off it, no lane fits.
    EXPECT_FALSE(lanes.pointAhead({50, 0, 0}, {0, 0, 1}, 10.0f, 4.5f, out, left));
    EXPECT_FALSE(lanes.pointAhead({50, 0, -20}, {1, 0, 0}, 10.0f, 4.5f, out, left));
}

TEST_F(StreetLanesTest, AMissingOrBrokenFileLeavesNoLanesWithALogLine) {
    testing_support::LogCapture logs(log);
    for (const std::string& file :
         {dir.path() + "/none.json", write("{\"lanes\": [{\"points\": [[1, 2]]}"),
          write("{\"lanes\": [{\"points\": [[0, 0, \"x\"], [1, 0, 0]]}]}")}) {
        EXPECT_FALSE(lanes.load(file, log)) << file;
        EXPECT_TRUE(lanes.empty());
    }
    EXPECT_EQ(logs.count("street lanes"), 3);
}

}  // namespace

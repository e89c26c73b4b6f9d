// The navigation meshes baked into the assets are current: every level finds a sound baked
// mesh for each agent size under its static geometry key, so a fresh install builds none.
#include "engine/nav/navigation_system.h"
#include "world_test.h"

namespace world_tests {
namespace {

using BakedNavigation = WorldTest;

TEST_F(BakedNavigation, EveryLevelAndAgentSizeHasACurrentBakedMesh) {
    for (int level = 1; level <= 35; ++level) {
        loadLevel(level);
        engine::NavigationSystem& nav = *engine::navigationOf(eng());
        ASSERT_GE(nav.agentCount(), 2) << "cars and pedestrians";
        for (int agent = 0; agent < nav.agentCount(); ++agent) {
            engine::NavMesh mesh;
            EXPECT_TRUE(nav.baked().load(nav.geometryKey(agent), mesh))
                << "level " << level << ", " << nav.agentName(agent)
                << ": run build/tools/navbake/navbake assets and commit its output";
        }
    }
    EXPECT_EQ(logs_->count("ignored"), 0) << logText();
}

}  // namespace
}  // namespace world_tests

// The rewarded ladder: one usable button at a time, its position kept across restarts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui_widgets.h"
#include "services/ads/DozenVideoManager.h"
#include "services/ads/RewardedVideoManager.h"
#include "services/ads/placement_types.h"
#include "support/engine_fixture.h"

namespace {

using services::DozenVideoManager;

class DozenLadderTest : public testing_support::EngineTest {
protected:
    void load(int stored) {
        services::registerAdPlacementTypes(eng().registry());
        // The folder outlives restarts; 0 reads as a missing key does.
        eng().settings().setInt("WatchedVideos", std::max(stored, 0));
        ASSERT_TRUE(loadSceneJson(R"({"objects": [
            {"id": "b0", "name": "B0", "components": [{"type": "Button"}]},
            {"id": "b1", "name": "B1", "components": [{"type": "Button"}]},
            {"id": "b2", "name": "B2", "components": [{"type": "Button"}]},
            {"id": "m", "name": "Ladder", "components": [
                {"type": "RewardedVideoManager"},
                {"type": "DozenVideoManager", "rewardedVideoButtons": ["b0", "b1", "b2"]}]}]})"));
        eng().runFrame();
    }
    // Which buttons are usable, as "100" for the first only.
    std::string usable() {
        std::string s;
        for (const char* b : {"B0", "B1", "B2"})
            s += world().findIncludingInactive(b)->getComponent<engine::Button>()->interactable
                     ? '1'
                     : '0';
        return s;
    }
    int stored() { return eng().settings().getInt("WatchedVideos"); }
};

TEST_F(DozenLadderTest, EachCompletionMovesTheUsableButtonAndTheLadderStartsOver) {
    struct Case {
        int stored;          // before the scene, -1 none
        int completions;     // DozenReward calls
        const char* before;  // usable buttons at start
        const char* after;   // usable buttons afterwards
        int storedAfter;     // "WatchedVideos" afterwards
    };
    const Case cases[] = {
        {-1, 0, "100", "100", 0}, {-1, 1, "100", "010", 1}, {-1, 3, "100", "100", 0},
        {2, 1, "001", "100", 0},  {5, 1, "000", "000", 6},  // past the end: stuck until wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " + " << c.completions);
        restartEngine();
        load(c.stored);
        EXPECT_EQ(usable(), c.before);
        for (int i = 0; i < c.completions; ++i)
            DozenVideoManager::Instance->DozenReward();
        EXPECT_EQ(usable(), c.after);
        EXPECT_EQ(stored(), c.storedAfter);
    }
}

TEST_F(DozenLadderTest, ClaimingRecordsTheDozenReward) {
    load(-1);
    DozenVideoManager::Instance->ShowRewardedVideoAd();
    ASSERT_NE(services::RewardedVideoManager::Instance, nullptr);
    EXPECT_TRUE(services::RewardedVideoManager::Instance->isRewarded);
    EXPECT_EQ(services::RewardedVideoManager::Instance->currentReward,
              services::Reward_OnRewardedVideo::Dozen);
}

}  // namespace

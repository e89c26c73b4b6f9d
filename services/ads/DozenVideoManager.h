// DozenVideoManager — a ladder of rewarded buttons, one usable at a time.
//
// Owns: the ladder's buttons (scene data) and its position, kept in "WatchedVideos" so that it
// survives restarts. Each completed step makes the next button usable; after the last the
// ladder starts over. A stored position at or past the end leaves every button unusable until
// a step completes (see UpdateVideos).
// Depends on: engine UI buttons and the settings store; RewardedVideoManager.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Button;
}

namespace services {

class DozenVideoManager : public engine::Behaviour {
public:
    ~DozenVideoManager() override;
    void awake() override;
    void onEnable() override;

    void ActivateButton();
    void DozenReward();
    void UpdateVideos();
    void ShowRewardedVideoAd();

    static void describe(engine::TypeBuilder<DozenVideoManager>& type);

    static constexpr const char* kWatchedVideosKey = "WatchedVideos";
    static inline DozenVideoManager* Instance = nullptr;  // the latest created
    static inline int32_t watchedVideos = 0;              // index of the usable button
    std::vector<engine::Button*> rewardedVideoButtons;    // the ladder, in order
};

}  // namespace services

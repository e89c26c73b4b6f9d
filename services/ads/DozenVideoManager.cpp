/*
 * Keeps one button of a rewarded row interactable at a time, the one whose index equals the
 * position in the settings store. ShowRewardedVideoAd only requests the video and leaves the
 * position alone; DozenReward moves it on through UpdateVideos. Both enabling and advancing end in
 * ActivateButton, which reloads the position from the store before touching the buttons.
 */
#include "services/ads/DozenVideoManager.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_widgets.h"
#include "services/ads/RewardedVideoManager.h"

namespace services {

void DozenVideoManager::describe(engine::TypeBuilder<DozenVideoManager>& type) {
    type.field("rewardedVideoButtons", &DozenVideoManager::rewardedVideoButtons)
        .op("ActivateButton", &DozenVideoManager::ActivateButton)
        .op("DozenReward", &DozenVideoManager::DozenReward)
        .op("UpdateVideos", &DozenVideoManager::UpdateVideos)
        .op("ShowRewardedVideoAd", &DozenVideoManager::ShowRewardedVideoAd);
}

DozenVideoManager::~DozenVideoManager() {
    // A newer instance may have taken the pointer in awake, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void DozenVideoManager::awake() {
    Instance = this;
}

void DozenVideoManager::onEnable() {
    ActivateButton();
}

void DozenVideoManager::ActivateButton() {
    watchedVideos = settings().getInt(kWatchedVideosKey);
    for (size_t i = 0; i < rewardedVideoButtons.size(); ++i)
        if (engine::Button* b = rewardedVideoButtons[i])
            b->interactable = static_cast<int32_t>(i) == watchedVideos;
}

void DozenVideoManager::DozenReward() {
    UpdateVideos();
}

void DozenVideoManager::UpdateVideos() {
    ++watchedVideos;
    settings().setInt(kWatchedVideosKey, watchedVideos);
    // With three buttons, finishing index 2 first stores 3, then 0. The static still holds 3 here
    // until ActivateButton reads the 0 back.
    if (watchedVideos == static_cast<int32_t>(rewardedVideoButtons.size()))
        settings().setInt(kWatchedVideosKey, 0);
    ActivateButton();
}

void DozenVideoManager::ShowRewardedVideoAd() {
    if (RewardedVideoManager* manager = RewardedVideoManager::Instance)
        manager->ShowAd(Reward_OnRewardedVideo::Dozen);
    else
        log().warning("rewarded ladder: no RewardedVideoManager in the scene");
}

}  // namespace services

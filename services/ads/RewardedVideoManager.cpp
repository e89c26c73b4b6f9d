/*
 * Keeps one manager reachable through Instance and records the kind passed to ShowAd. The start
 * call clears the flag but leaves currentReward as it was.
 */
#include "services/ads/RewardedVideoManager.h"

#include "engine/core/reflection.h"

namespace services {

void RewardedVideoManager::describe(engine::TypeBuilder<RewardedVideoManager>& type) {
    type.field("currentReward", &RewardedVideoManager::currentReward)
        .field("isRewarded", &RewardedVideoManager::isRewarded)
        .op("Load_Rewarded_Video", &RewardedVideoManager::Load_Rewarded_Video);
}

RewardedVideoManager::~RewardedVideoManager() {
    // A duplicate manager never became Instance, so destroying it must not clear the pointer to
    // the registered one.
    if (Instance == this) Instance = nullptr;
}

void RewardedVideoManager::awake() {
    if (!Instance) Instance = this;
}

void RewardedVideoManager::start() {
    isRewarded = false;
}

void RewardedVideoManager::ShowAd(Reward_OnRewardedVideo current) {
    currentReward = current;
    isRewarded = true;
}

}  // namespace services

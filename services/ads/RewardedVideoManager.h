// RewardedVideoManager — records which kind of reward is being claimed.
//
// Owns: the scene's single instance, the claimed kind and flag. It shows no ad and nothing
// reads what it records; screens keep it for their bindings.
// Depends on: engine behaviours.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace services {

enum class Reward_OnRewardedVideo : int32_t {
    Cash = 0,
    Car = 1,
    Mode = 2,
    Level = 3,
    RewardDouble = 4,
    Dozen = 5,
    Bonus_Level = 6,
    Skip_Level = 7,
    Fuel = 8,
    TryLevel = 9,
    TryLevel2 = 10,
    TryLevel3 = 11,
    TryLevel4 = 12,
    TryLevel5 = 13,
    TryLevel6 = 14,
};

class RewardedVideoManager : public engine::Behaviour {
public:
    ~RewardedVideoManager() override;
    void awake() override;
    void start() override;

    void ShowAd(Reward_OnRewardedVideo current);
    void Load_Rewarded_Video() {}

    static void describe(engine::TypeBuilder<RewardedVideoManager>& type);

    static inline RewardedVideoManager* Instance = nullptr;               // the first live manager
    Reward_OnRewardedVideo currentReward = Reward_OnRewardedVideo::Cash;  // last claimed kind
    bool isRewarded = false;                                              // a claim was made
};

}  // namespace services

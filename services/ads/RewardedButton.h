// RewardedButton — a button that shows the rewarded ad and grants this button's reward.
//
// Owns: the reward actions (scene-wired list, raised by the ad service only when the player
// earned the reward) and the click hook on its own button.
// Depends on: engine UI button; AdsStarter's rewarded show.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event_list.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Button;
}

namespace services {

class RewardedButton : public engine::Behaviour {
public:
    void start() override;

    void Watch_Rewarded_Video();

    static void describe(engine::TypeBuilder<RewardedButton>& type);

    engine::EventList reward;       // what the reward grants, scene data
    engine::Button* btn = nullptr;  // the button of this object, found before the first frame
};

}  // namespace services

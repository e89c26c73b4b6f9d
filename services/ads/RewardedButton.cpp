/*
 * Hooks the button on its own object at start so that a click passes this object's reward list to
 * AdsStarter, or logs a warning when there is none.
 */
#include "services/ads/RewardedButton.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_widgets.h"
#include "services/ads/AdsStarter.h"

namespace services {

void RewardedButton::describe(engine::TypeBuilder<RewardedButton>& type) {
    type.field("reward", &RewardedButton::reward)
        .op("Watch_Rewarded_Video", &RewardedButton::Watch_Rewarded_Video);
}

void RewardedButton::start() {
    btn = object().getComponent<engine::Button>();
    // Without a button nothing is hooked, but Watch_Rewarded_Video stays reachable as a reflected
    // operation.
    if (btn) btn->addListener([this] { Watch_Rewarded_Video(); });
}

void RewardedButton::Watch_Rewarded_Video() {
    if (AdsStarter* ads = AdsStarter::Instance)
        ads->ShowRewardedAd(reward);
    else
        log().warning("rewarded button: no ad service");
}

}  // namespace services

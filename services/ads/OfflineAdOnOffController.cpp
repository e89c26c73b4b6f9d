/*
 * Fills one promotion slot from the game its panel has copied into it. ApplyAds picks the picture
 * of the slot's kind, puts its texture on the raw image and rewires the button to that game's
 * store link. The enabled state of the raw image doubles as the result, which OfflineAdsManager
 * reads later to decide whether the slot stays active.
 */
#include "services/ads/OfflineAdOnOffController.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_widgets.h"
#include "services/ads/OfflineAdDealer.h"
#include "services/ads/promo_store_link.h"

namespace services {

void OfflineAdOnOffController::describe(engine::TypeBuilder<OfflineAdOnOffController>& type) {
    using C = OfflineAdOnOffController;
    type.field("whichAd", &C::whichAd)
        .field("cross_Pormoted_Game", &C::cross_Pormoted_Game)
        .op("ApplyAds", &C::ApplyAds)
        .op("TaskOnClick", &C::TaskOnClick);
}

void OfflineAdOnOffController::ApplyAds() {
    adTargetImage = object().getComponent<engine::RawImage>();
    const OfflineAdDealer* dealer = OfflineAdDealer::Instance;
    if (!dealer || dealer->cross_Promotion_Data.empty()) return;
    const OfflineAdsData* shown = nullptr;
    for (const OfflineAdsData& p : cross_Pormoted_Game.GameAdsData)
        if (p.adType == whichAd) {
            // The first picture of the slot's kind wins; further ones of the same kind are
            // ignored.
            shown = &p;
            break;
        }
    if (!shown) return;
    if (!adTargetImage) {
        log().warning("cross-promotion slot '{0}' has no raw image", object().name());
        return;
    }
    // The texture stays null until the dealer has downloaded and decoded the picture, so a panel
    // opened early can land here.
    if (!shown->adTexture) {
        adTargetImage->setEnabled(false);
        return;
    }
    adTargetImage->texture = shown->adTexture;
    engine::SceneObject& target = adTargetImage->object();
    engine::Button* button = target.getComponent<engine::Button>();
    // ApplyAds runs again at each showing. Without this, one click would also open the stores of
    // games shown earlier.
    if (button)
        button->removeAllListeners();
    else
        button = &target.addComponent<engine::Button>();
    // The link is captured by value, so the click keeps the address that belongs to the picture
    // applied here.
    button->addListener([this, link = cross_Pormoted_Game.targetLink] { TaskOnClick(link); });
    adTargetImage->setEnabled(true);
}

void OfflineAdOnOffController::TaskOnClick(const std::string& targetAddress) {
    promo::openStorePage(app(), log(), targetAddress, promo::kCompanyName);
}

}  // namespace services

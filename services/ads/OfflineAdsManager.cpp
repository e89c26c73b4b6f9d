/*
 * Deals randomly drawn games to a panel's slots each time the panel is enabled. onEnable collects
 * the slots if none were wired, draws one game per slot, hands each slot its copy and calls
 * ApplyAds. A short sequence then looks at each slot's raw image and switches the slot object on
 * or off accordingly. Disabling the panel drops the drawn games.
 */
#include "services/ads/OfflineAdsManager.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_widgets.h"
#include "services/ads/OfflineAdDealer.h"
#include "services/ads/OfflineAdOnOffController.h"

namespace services {

namespace {

// Every slot on `root` and below it, inactive ones included, in scene order.
void gatherSlots(const engine::SceneObject& root, std::vector<OfflineAdOnOffController*>& out) {
    root.getComponents<OfflineAdOnOffController>(out);
    for (const engine::SceneObject* child : root.children())
        gatherSlots(*child, out);
}

}  // namespace

void OfflineAdsManager::describe(engine::TypeBuilder<OfflineAdsManager>& type) {
    type.field("offlineAdsShowManager", &OfflineAdsManager::offlineAdsShowManager)
        .op("ClosePanel", &OfflineAdsManager::ClosePanel);
}

void OfflineAdsManager::onEnable() {
    if (offlineAdsShowManager.empty()) gatherSlots(object(), offlineAdsShowManager);
    OfflineAdDealer* dealer = OfflineAdDealer::Instance;
    // With no catalogue nothing is drawn and the slots stay as they are.
    if (!dealer || dealer->cross_Promotion_Data.empty()) return;
    cross_Promoted_Games.clear();  // emptied on hiding already; a fresh draw either way
    for (size_t i = 0; i < offlineAdsShowManager.size(); ++i) {
        // Draws are independent, so two slots may get the same game. With weights 30 and 70 the
        // running totals are 30 and 100, and a draw of 45 lands on index 1. The fallback index 0
        // is valid because the catalogue is not empty here.
        const int32_t drawn = dealer->GetRandomAd();
        cross_Promoted_Games.push_back(dealer->cross_Promotion_Data[static_cast<size_t>(drawn)]);
    }
    for (size_t i = 0; i < offlineAdsShowManager.size(); ++i) {
        OfflineAdOnOffController* slot = offlineAdsShowManager[i];
        // An empty slot entry has still used up a draw, which keeps both lists aligned by index.
        if (!slot) continue;
        slot->cross_Pormoted_Game = cross_Promoted_Games[i];
        slot->ApplyAds();
    }
    // A check left from an earlier showing is stopped first, so that two never run side by side.
    if (check_) stopSequence(check_);
    check_ = startSequence(checkSlots(), "checkSlots");
}

void OfflineAdsManager::onDisable() {
    cross_Promoted_Games.clear();
}

void OfflineAdsManager::ClosePanel() {
    object().setActive(false);
}

engine::Sequence OfflineAdsManager::checkSlots() {
    co_await engine::WaitForRealSeconds{kCheckDelayRealSeconds};
    for (OfflineAdOnOffController* slot : offlineAdsShowManager) {
        if (!slot) continue;
        const auto* view = slot->object().getComponent<engine::RawImage>();
        // This also switches a slot back on: one hidden in an earlier showing returns once its raw
        // image is enabled again.
        slot->object().setActive(view && view->enabled());
    }
}

}  // namespace services

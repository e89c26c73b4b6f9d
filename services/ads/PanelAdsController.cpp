/*
 * Turns a panel's enable or disable event into a request for the full-screen ad of its screen.
 * Both callbacks compare showStatus with their own moment, so a panel asks at one of the two,
 * never both. askForAd then checks the stored ads setting and the initialisation flag before
 * passing the request to the AdsController method for the panel type.
 */
#include "services/ads/PanelAdsController.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/settings_store.h"
#include "services/ads/AdsController.h"
#include "services/ads/AdsDataManager.h"

namespace services {

void PanelAdsController::describe(engine::TypeBuilder<PanelAdsController>& type) {
    type.field("panelType", &PanelAdsController::panelType)
        .field("showStatus", &PanelAdsController::showStatus);
}

void PanelAdsController::onEnable() {
    if (showStatus == ShowStatus::OnEnable) askForAd();
}

void PanelAdsController::onDisable() {
    if (showStatus == ShowStatus::OnDisable) askForAd();
}

void PanelAdsController::askForAd() {
    try {
        // Any nonzero value stored under kAdsKey suppresses the request, as does an ad service
        // that is not initialised yet.
        if (settings().getInt(AdsController::kAdsKey) != 0 || !AdsDataManager::isAdsInit) return;
        // Leaving before the controller lookup means a splash panel logs no error when no
        // AdsController is alive.
        if (panelType == PanelType::Splash_Loading) return;
        AdsController* ads = AdsController::Instance;
        if (!ads) throw std::runtime_error("no live AdsController");
        switch (panelType) {
            case PanelType::Exit:
                ads->ShowExitAds();
                break;
            case PanelType::Fail:
                ads->ShowFailAds();
                break;
            case PanelType::Pause:
                ads->ShowPauseAds();
                break;
            case PanelType::Complete:
                ads->ShowCompleteAds();
                break;
            case PanelType::Level_Loading:
                ads->ShowLevelLoadingAds();
                break;
            case PanelType::Splash_Loading:
                break;
        }
    } catch (const std::exception& e) {
        // The missing-controller error above ends here as well, logged with this object, so it
        // does not escape into the enable or disable callback.
        log().exception(std::string("PanelAdsController: ") + e.what(), &object());
    }
}

}  // namespace services

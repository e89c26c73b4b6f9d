/*
 * Pauses the audio and sets the time scale to 0 when the panel starts, then hides the four banner
 * views after choosing one to remember. onDisable() undoes this by resuming audio and time and
 * showing the remembered view. The choice comes from the showing flags in AdsDataManager, which
 * are left untouched here.
 */
#include "services/ads/AdStopGame.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "sdk/ads/banner_view.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"

namespace services {

void AdStopGame::start() {
    engine().audio().setPaused(true);
    time().timeScale = 0.0;
    AdsStarter* service = AdsStarter::Instance;
    // Audio and time are already stopped at this point, so the freeze works without an ad service,
    // and onDisable() still lifts it.
    if (!service) return;
    const AdsDataManager* data = AdsDataManager::Instance;
    // The first set flag wins: with small and large both set, the small banner is remembered and
    // is the one shown again.
    if (data && data->SmallBannerShowing)
        currentBanner = service->smallBanner;
    else if (data && data->MediumBannerShwoing)
        currentBanner = service->mediumBanner;
    else if (data && data->LargeBannerShowing)
        currentBanner = service->largeBanner;
    else if (data && data->AdaptiveBannerShowing)
        currentBanner = service->adaptiveBanner;
    else
        currentBanner = service->smallBanner;
    // The flags and backgrounds stay as they are: the banner comes back on close.
    for (const auto& view : {service->smallBanner, service->mediumBanner, service->largeBanner,
                             service->adaptiveBanner})
        if (view) view->Hide();
}

void AdStopGame::onDisable() {
    engine().audio().setPaused(false);
    time().timeScale = 1.0;
    // The shared pointer keeps the view alive between start() and here, even if the ad service has
    // let go of it.
    if (currentBanner) currentBanner->Show();
}

}  // namespace services

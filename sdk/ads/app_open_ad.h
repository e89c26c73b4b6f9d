// app_open_ad — a full-screen ad shown when the player returns to the game.
// Loaded through a static operation for the screen's orientation.
// Depends on: full_screen_ad.h.
#pragma once

#include "sdk/ads/full_screen_ad.h"

namespace sdk::ads {

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)>;

    AppOpenAd(AdNetwork& network, std::string unitId, ScreenOrientation orientation)
        : FullScreenAd(network, Format::AppOpen, std::move(unitId)), orientation_(orientation) {}

    // `done` runs on the network's thread with the ad, or with none and the error.
    static void Load(AdNetwork& network, std::string unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);
    void Show() { startShow(); }
    ScreenOrientation orientation() const { return orientation_; }

private:
    ScreenOrientation orientation_;  // the layout it was made for
};

}  // namespace sdk::ads

// banner_view — a banner of one size at a named position or at (x, y) on the screen.
//
// A banner is visible from creation until hidden; it reports a paid event the first time it
// is on screen after it loaded. A destroyed banner draws nothing, loads nothing and reports
// nothing more. Notifications run on the network's thread.
// Depends on: ad_network.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/rect_transform.h"
#include "sdk/ads/ad_types.h"

namespace sdk::ads {

class AdNetwork;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(AdNetwork& network, std::string unitId, AdSize size,
                                              AdPosition position);
    BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position);

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;  // the player opened the advertiser
    std::function<void()> OnAdFullScreenContentClosed;  // and came back
    std::function<void(const AdValue&)> OnAdPaid;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    void SetPosition(AdPosition position);
    void SetPosition(int x, int y);  // top-left corner, density-independent pixels from top left

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    bool isTestAd() const { return testAd_; }
    // Where it sits on a screen of `screen` pixels at `density` pixels per dp, origin bottom
    // left like the engine's UI.
    engine::Rect screenRect(engine::Vec2 screen, float density) const;

private:
    void reportPaidOnce();

    AdNetwork& network_;
    std::string unitId_;  // as given
    AdSize size_;
    AdPosition position_;
    bool customPosition_ = false;  // placed at (x, y) instead of a named position
    engine::Vec2 offset_{0.0f};    // (x, y) in dp from the top left
    bool loading_ = false;
    bool loaded_ = false;
    bool visible_ = true;
    bool paidReported_ = false;
    bool destroyed_ = false;
    bool testAd_ = false;
};

}  // namespace sdk::ads

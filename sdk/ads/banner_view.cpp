/*
 * Holds a banner's state and computes its place on screen. `LoadAd` settles the outcome at once
 * but announces it through the network after a latency, and the paid report follows when the
 * banner is both loaded and visible. Deliveries hold weak pointers, so a banner that is released
 * or destroyed in the meantime hears nothing.
 */
#include "sdk/ads/banner_view.h"

#include "sdk/ads/ad_network.h"

namespace sdk::ads {

// Use this rather than the constructor: only registered banners are drawn, and without a shared
// owner `weak_from_this` is empty, so no notification would arrive.
std::shared_ptr<BannerView> BannerView::Create(AdNetwork& network, std::string unitId, AdSize size,
                                               AdPosition position) {
    auto banner = std::make_shared<BannerView>(network, std::move(unitId), size, position);
    network.addBanner(banner);
    return banner;
}

BannerView::BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : network_(network), unitId_(std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    loading_ = true;
    std::string message;
    // Fill and test status are fixed now, so a configuration changed during the latency does not
    // affect this load.
    const bool filled = network_.fills(unitId_, message);
    testAd_ = network_.servesTestAd(unitId_);
    std::weak_ptr<BannerView> weak = weak_from_this();
    network_.deliverAfter(network_.drawLatency(), [weak, filled, message] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        self->loading_ = false;
        // A failed reload leaves `loaded_` as it was, so a banner that loaded earlier still counts
        // as loaded.
        if (!filled) {
            if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(AdError{message});
            return;
        }
        self->loaded_ = true;
        if (self->OnBannerAdLoaded) self->OnBannerAdLoaded();
        // Comes after the loaded callback, so a handler that hides the banner there postpones the
        // paid report until `Show`.
        if (self->visible_) self->reportPaidOnce();
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    visible_ = true;
    if (loaded_) reportPaidOnce();
}

void BannerView::Hide() {
    visible_ = false;
}

// Only sets flags; the object lives on while someone holds it. `Show` and `LoadAd` then do
// nothing, so it cannot return.
void BannerView::Destroy() {
    destroyed_ = true;
    visible_ = false;
}

void BannerView::SetPosition(AdPosition position) {
    position_ = position;
    customPosition_ = false;
}

void BannerView::SetPosition(int x, int y) {
    offset_ = {static_cast<float>(x), static_cast<float>(y)};
    customPosition_ = true;
}

void BannerView::reportPaidOnce() {
    if (paidReported_) return;
    // Set before scheduling, so later loads or calls to `Show` cannot report again. It is not
    // reset, which means one report per banner, not per load.
    paidReported_ = true;
    const AdValue value = network_.drawPaidValue(testAd_);
    std::weak_ptr<BannerView> weak = weak_from_this();
    network_.deliverAfter(0.0, [weak, value] {
        auto self = weak.lock();
        if (self && !self->destroyed_ && self->OnAdPaid) self->OnAdPaid(value);
    });
}

engine::Rect BannerView::screenRect(engine::Vec2 screen, float density) const {
    // An adaptive banner takes the current screen width instead of its stored one, but keeps its
    // stored height.
    const float widthDp =
        size_.kind == AdSize::Kind::AnchoredAdaptive ? screen.x / density : size_.width;
    const engine::Vec2 size{widthDp * density, size_.height * density};
    engine::Vec2 topLeft{0.0f, 0.0f};  // from the screen's top left, pixels
    if (customPosition_) {
        topLeft = offset_ * density;
    } else {
        const float left = 0.0f, middle = (screen.x - size.x) * 0.5f, right = screen.x - size.x;
        const float top = 0.0f, centre = (screen.y - size.y) * 0.5f, bottom = screen.y - size.y;
        switch (position_) {
            case AdPosition::Top:
                topLeft = {middle, top};
                break;
            case AdPosition::Bottom:
                topLeft = {middle, bottom};
                break;
            case AdPosition::TopLeft:
                topLeft = {left, top};
                break;
            case AdPosition::TopRight:
                topLeft = {right, top};
                break;
            case AdPosition::BottomLeft:
                topLeft = {left, bottom};
                break;
            case AdPosition::BottomRight:
                topLeft = {right, bottom};
                break;
            case AdPosition::Center:
                topLeft = {middle, centre};
                break;
        }
    }
    // Flips from top-left to bottom-left origin. On a 1920x1080 screen at density 1, a 320x50
    // banner at Bottom has a top of 1030, giving y = 1080 - 1030 - 50 = 0; at Top, y is 1030.
    return {{topLeft.x, screen.y - topLeft.y - size.y}, size};
}

}  // namespace sdk::ads

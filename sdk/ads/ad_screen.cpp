/*
 * Mirrors the network's state into engine UI objects once per frame. `update` builds the canvas if
 * it does not exist, then lays out the banners and the full-screen panel from what the network
 * reports at that moment. Objects are held by handle and resolved again on each use, while the two
 * text pointers are replaced whenever the canvas is rebuilt. The close button and the countdown
 * share the start time recorded when an ad is first laid out, so both judge a full viewing alike.
 */
#include "sdk/ads/ad_screen.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/full_screen_ad.h"

namespace sdk::ads {

namespace {

constexpr float kDensity = 1.0f;  // pixels per dp on a desktop screen

// Reuses an existing transform, so the same call serves for creating an object and for moving it
// every frame.
engine::RectTransform& placeRect(engine::SceneObject& o, engine::Vec2 anchorMin,
                                 engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                                 engine::Vec2 size) {
    auto* rect = o.getComponent<engine::RectTransform>();
    if (!rect) rect = &o.addComponent<engine::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

engine::Text& addLabel(engine::World& world, engine::SceneObject& parent, const char* name,
                       int fontSize, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& o = world.createObject(name, &parent);
    placeRect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& text = o.addComponent<engine::Text>();
    text.fontSize = fontSize;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return text;
}

const char* formatName(FullScreenAd::Format format) {
    switch (format) {
        case FullScreenAd::Format::Interstitial:
            return "Interstitial";
        case FullScreenAd::Format::Rewarded:
            return "Rewarded video";
        case FullScreenAd::Format::RewardedInterstitial:
            return "Rewarded interstitial";
        case FullScreenAd::Format::AppOpen:
            return "App open";
    }
    // Reached only by a value outside the enumeration.
    return "Ad";
}

}  // namespace

// Creates the whole hierarchy except the banner panels, which `bannerPanel` adds on demand. The
// text pointers set here refer to components under this root, so they must not be used after it is
// gone; `update` checks the root first.
void AdScreen::build() {
    engine::World& world = network_.engine().world();
    engine::SceneObject& root = world.createObject("AdNetworkScreen");
    world.markSurvivesLoads(root);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.sortOrder = kSortOrder;
    root_ = root.handle();
    // Banners first, so the full-screen ad lies over them.
    engine::SceneObject& banners = world.createObject("Banners", &root);
    // Anchors at opposite corners with a zero size make the layer cover its parent at any
    // resolution.
    placeRect(banners, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    bannerLayer_ = banners.handle();

    engine::SceneObject& full = world.createObject("FullScreenAd", &root);
    placeRect(full, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    full.addComponent<engine::Image>().color = {0.08f, 0.1f, 0.16f, 1.0f};
    title_ = &addLabel(world, full, "FullScreenAdText", 44, {0.0f, 0.0f}, {1000.0f, 300.0f});
    engine::SceneObject& close = world.createObject("FullScreenAdClose", &full);
    placeRect(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f}, {260.0f, 70.0f});
    close.addComponent<engine::Image>().color = {0.85f, 0.85f, 0.85f, 1.0f};
    // The ad is looked up at the moment of the press, since this one button serves every ad shown
    // in turn.
    close.addComponent<engine::Button>().addListener([this] {
        const auto& ad = network_.onScreen();
        if (!ad) return;
        // With a 15 second ad first laid out at 10.0, a press at 24.0 gives 14 and counts as not
        // watched, while one at 25.0 does.
        const bool watched = network_.now() - shownAt_ >= ad->durationSeconds();
        ad->finish(watched);
    });
    closeLabel_ =
        &addLabel(world, close, "FullScreenAdCloseText", 26, {0.0f, 0.0f}, {260.0f, 70.0f});
    closeLabel_->color = {0.1f, 0.1f, 0.1f, 1.0f};
    // Hidden until `layOutFullScreen` finds an ad to show.
    full.setActive(false);
    fullScreen_ = full.handle();
}

// Grows the pool until `index` exists and never shrinks it. The result is null if the panel's
// object no longer resolves, so callers must check it.
engine::SceneObject* AdScreen::bannerPanel(size_t index) {
    engine::World& world = network_.engine().world();
    while (banners_.size() <= index) {
        engine::SceneObject* layer = world.resolveObject(bannerLayer_);
        engine::SceneObject& panel = world.createObject("BannerAd", layer);
        // A placeholder rectangle: `layOutBanners` sets the real one before the panel is used.
        placeRect(panel, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f});
        panel.addComponent<engine::Image>().color = {0.96f, 0.78f, 0.18f, 1.0f};
        engine::Text& text =
            addLabel(world, panel, "BannerAdText", 20, {0.0f, 0.0f}, {320.0f, 50.0f});
        text.color = {0.1f, 0.1f, 0.1f, 1.0f};
        banners_.push_back(panel.handle());
    }
    return world.resolveObject(banners_[index]);
}

void AdScreen::update() {
    engine::World& world = network_.engine().world();
    // True on the first frame and again if the canvas was destroyed. The pooled handles belonged
    // to the old canvas, so they are dropped before building.
    if (!world.resolveObject(root_)) {
        banners_.clear();
        build();
    }
    layOutBanners();
    layOutFullScreen();
}

void AdScreen::layOutBanners() {
    engine::World& world = network_.engine().world();
    const auto* canvas = world.resolveObject(root_)->getComponent<engine::Canvas>();
    const engine::Vec2 screen = network_.engine().input().screenSize();
    // Banner rectangles come in pixels but transforms are in canvas units, hence the divisions
    // below: at scale 2, a 320x50 pixel banner becomes 160x25 units. The label still prints
    // pixels.
    const float scale = canvas ? canvas->scaleFactorFor(screen) : 1.0f;
    size_t used = 0;
    for (const auto& banner : network_.banners()) {
        if (!banner->isVisible()) continue;
        // Visible banners fill the pool from the front, so a panel is not tied to one banner and
        // must have its place and text rewritten every frame.
        engine::SceneObject* panel = bannerPanel(used++);
        if (!panel) continue;
        const engine::Rect r = banner->screenRect(screen, kDensity);
        placeRect(*panel, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, r.min / scale, r.size / scale);
        if (auto* label = panel->getComponentInChildren<engine::Text>(true)) {
            if (auto* rect = label->object().getComponent<engine::RectTransform>())
                rect->sizeDelta = r.size / scale;
            label->text = fmt::format("{}{}x{} banner{}", banner->isTestAd() ? "Test Ad  " : "",
                                      static_cast<int>(r.size.x), static_cast<int>(r.size.y),
                                      banner->isLoaded() ? "" : " (loading)");
        }
        panel->setActive(true);
    }
    // Panels beyond those used this frame are switched off but kept: with three pooled and one
    // banner visible, the second and third are hidden.
    for (size_t i = used; i < banners_.size(); ++i)
        if (engine::SceneObject* panel = world.resolveObject(banners_[i])) panel->setActive(false);
}

void AdScreen::layOutFullScreen() {
    engine::SceneObject* full = network_.engine().world().resolveObject(fullScreen_);
    if (!full) return;
    const auto& ad = network_.onScreen();
    full->setActive(ad != nullptr);
    if (!ad) {
        // Forgetting the ad restarts the count if the same object, or a new one at the same
        // address, is shown later.
        shownAd_ = nullptr;
        return;
    }
    // The pointer serves only for comparison and is never dereferenced. The clock is noted once
    // per showing, not every frame.
    if (shownAd_ != ad.get()) {
        shownAd_ = ad.get();
        shownAt_ = network_.now();
    }
    const bool rewarded = ad->format() == FullScreenAd::Format::Rewarded ||
                          ad->format() == FullScreenAd::Format::RewardedInterstitial;
    const double left = ad->durationSeconds() - (network_.now() - shownAt_);
    title_->text = fmt::format("{}{}\n{}", ad->isTestAd() ? "Test Ad\n" : "",
                               formatName(ad->format()), ad->unitId());
    // Rounding up keeps a zero from appearing: 14.6 seconds left reads 15 and 0.2 reads 1. The
    // text changes when `left` reaches zero, the same moment the button starts to count the ad as
    // watched.
    if (rewarded && left > 0.0)
        closeLabel_->text = fmt::format("Reward in {}  X", static_cast<int>(std::ceil(left)));
    else
        closeLabel_->text = rewarded ? "Close with reward  X" : "Close  X";
}

}  // namespace sdk::ads

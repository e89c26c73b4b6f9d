// ad_screen — how the local ad network looks in a window: its banners at their positions and
// the full-screen ad over the game, drawn through the engine's own user interface.
//
// The network keeps one canvas above every game canvas, surviving scene loads. Each visible
// banner is a panel of its size at its position; a full-screen ad is a panel over the whole
// screen that takes every press (the game under it gets none), with a close control. A
// rewarded format counts down first: closing before the count ends forgoes the reward.
// Ads served in test mode carry a "Test Ad" mark.
// Depends on: engine scene objects and UI; ad_network.h.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace sdk::ads {

class AdNetwork;

class AdScreen {
public:
    explicit AdScreen(AdNetwork& network) : network_(network) {}

    // Lays the canvas out for this frame.
    void update();

    static constexpr int kSortOrder = 30000;  // above every canvas of the game

private:
    void build();
    engine::SceneObject* bannerPanel(std::size_t index);
    void layOutBanners();
    void layOutFullScreen();

    AdNetwork& network_;
    engine::Handle root_;                  // the canvas
    engine::Handle bannerLayer_;           // holds the banner panels, under the full screen
    std::vector<engine::Handle> banners_;  // pooled banner panels
    engine::Handle fullScreen_;            // the full-screen panel
    engine::Text* title_ = nullptr;        // the full-screen ad's text
    engine::Text* closeLabel_ = nullptr;   // close control's text
    double shownAt_ = 0.0;                 // network time the current ad appeared
    const void* shownAd_ = nullptr;        // which ad shownAt_ belongs to
};

}  // namespace sdk::ads

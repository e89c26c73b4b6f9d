// BannerTransformer — lays out a screen's banners: hides every banner, then places and shows
// each listed banner view of the ad network with its background panel under it.
//
// Owns: the screen's banner list and trigger (scene data) and the anchor point being applied.
// Depends on: engine UI (rectangles, text, buttons) and the settings store; AdsController
// (HideAllBanners), AdsStarter (banner views, backgrounds), AdsDataManager (flags).
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/BannerData.h"
#include "services/ads/ads_enums.h"

namespace services {

class BannerTransformer : public engine::Behaviour {
public:
    void onEnable() override;
    void onDisable() override;

    void ShowBannerAds();
    // Fills `vectors` with the anchor point of a banner position, three times (minimum
    // anchor, maximum anchor, pivot); leaves it empty for a value outside the table.
    void Anchors(int position);
    void ShowSmallBanner(int bannerNumber);
    void ShowMediumBanner(int bannerNumber);
    void ShowLargeBanner(bool top, int bannerNumber);
    void ShowAdaptiveBanner(int bannerNumber);

    static void describe(engine::TypeBuilder<BannerTransformer>& type);

    ShowStatus showStatus = ShowStatus::OnEnable;  // when the layout is applied
    std::vector<BannerData> bannerData;            // the screen's banners, in order
    std::vector<engine::Vec2> vectors;             // min anchor, max anchor, pivot

    struct Kind;  // what the show step of one banner kind uses

private:
    void showKind(const Kind& kind, int bannerNumber, const engine::Vec2* labelAnchor);
};

}  // namespace services

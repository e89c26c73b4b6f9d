// BannerData — one banner a screen shows: which kind, and where.
// Depends on: reflection for its fields; ads_enums.h.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/ads_enums.h"

namespace services {

struct BannerData {
    TargetBanner targetBanner = TargetBanner::smallBanner;  // which banner kind
    bool customAdPosition = false;  // place at `position` instead of at `adPosition`
    engine::Vec2 position{0.0f};    // the banner's (x, y) in whole dp; the background's world
                                    // position (screen pixels, bottom left)
    int32_t adPosition = 0;         // top 0, bottom 1, top left 2, top right 3, bottom left 4,
                                    // bottom right 5, centre 6; also the background's anchor

    static void describe(engine::TypeBuilder<BannerData>& type);
};

}  // namespace services

// ads_enums — the enumerations the advertising records and screens store. The numbers are
// part of the remote document format and of scene data.
#pragma once

#include <cstdint>

namespace services {

// A source of a screen's full-screen ad.
enum class AdsPriority : int32_t {
    Nembo = 0,       // the main ad network's interstitial
    Quillo = 1,      // the second network: accepted in lists, skipped when shown
    CrossPromo = 2,  // the offline cross-promotion interstitial
};

enum class TargetBanner : int32_t {
    smallBanner = 0,
    mediumBanner = 1,
    largeBanner = 2,
    adaptiveBanner = 3
};

// When a screen's banner layout is applied.
enum class ShowStatus : int32_t { OnEnable = 0, OnDisable = 1, OnClick = 2 };

}  // namespace services

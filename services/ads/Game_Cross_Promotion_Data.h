// Game_Cross_Promotion_Data — one promoted game of the cross-promotion catalogue.
//
// Owns: the record as the remote catalogue text names it (the field names are its keys) and the
// kinds of picture a game carries. The weighted draw among games is Utilities'.
// Depends on: reflection for the record's fields; the engine's textures (downloaded pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection_fwd.h"

namespace services {

// The kind of a promotion picture; a slot shows only pictures of its own kind.
enum class Cross_Promo_Ad_Type : int32_t {
    Icon = 0,
    Leti_Reactangle = 1,  // landscape rectangle
    Khari_Rectangle = 2,  // portrait rectangle
    Banner = 3,
    InterAd = 4,  // full-screen interstitial picture
};

// One picture of a promoted game.
struct OfflineAdsData {
    Cross_Promo_Ad_Type adType = Cross_Promo_Ad_Type::Icon;  // its kind
    std::string downloadingAddress;                          // image address on the web
    bool adLoaded = false;                                   // downloaded; nothing reads it
    engine::AssetRef<engine::Texture> adTexture;  // the downloaded picture; run time, not reflected

    static void describe(engine::TypeBuilder<OfflineAdsData>& type);
};

struct Game_Cross_Promotion_Data {
    std::string gameName;                     // the game's name; nothing reads it
    float promotionFrequency = 0.0f;          // weight in the draw, a percentage by convention
    std::string targetLink;                   // the game's package identifier in the store
    std::vector<OfflineAdsData> GameAdsData;  // its pictures
    double accumulatedChance = 0.0;           // running total of the weights up to this game

    static void describe(engine::TypeBuilder<Game_Cross_Promotion_Data>& type);
};

}  // namespace services

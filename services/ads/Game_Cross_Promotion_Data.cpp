/*
 * Registers the members of a promoted game and of its pictures under the string names by which
 * outside data fills them, so changing a string cuts off the data that uses it.
 */
#include "services/ads/Game_Cross_Promotion_Data.h"

#include "engine/core/reflection.h"

namespace services {

void OfflineAdsData::describe(engine::TypeBuilder<OfflineAdsData>& type) {
    type.field("adType", &OfflineAdsData::adType)
        .field("downloadingAddress", &OfflineAdsData::downloadingAddress)
        .field("adLoaded", &OfflineAdsData::adLoaded);
}

void Game_Cross_Promotion_Data::describe(engine::TypeBuilder<Game_Cross_Promotion_Data>& type) {
    // A loaded accumulatedChance does not last: OfflineAdDealer::computeWeights overwrites it with
    // the running total.
    type.field("gameName", &Game_Cross_Promotion_Data::gameName)
        .field("promotionFrequency", &Game_Cross_Promotion_Data::promotionFrequency)
        .field("targetLink", &Game_Cross_Promotion_Data::targetLink)
        .field("GameAdsData", &Game_Cross_Promotion_Data::GameAdsData)
        .field("accumulatedChance", &Game_Cross_Promotion_Data::accumulatedChance);
}

}  // namespace services

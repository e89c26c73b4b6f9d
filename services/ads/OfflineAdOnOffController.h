// OfflineAdOnOffController — one picture slot of a cross-promotion panel.
//
// Owns: the slot's kind, the game given to it by its panel, and the click that opens that
// game's store page. The picture shows in the raw-image view on the slot's own object; a game
// whose picture of this kind has not arrived disables the view, so the panel's check hides
// the slot.
// Depends on: engine UI (raw image, button); OfflineAdDealer; promo_store_link.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/Game_Cross_Promotion_Data.h"

namespace engine {
class RawImage;
}

namespace services {

class OfflineAdOnOffController : public engine::Behaviour {
public:
    // Shows this slot's picture of its game and points the slot's button at its store page.
    void ApplyAds();
    // Opens the store page of package `targetAddress`, referred by the company name.
    void TaskOnClick(const std::string& targetAddress);

    // Reflected fields and operations, under the names scene data uses.
    static void describe(engine::TypeBuilder<OfflineAdOnOffController>& type);

    Game_Cross_Promotion_Data cross_Pormoted_Game;  // the game given to the slot

private:
    Cross_Promo_Ad_Type whichAd = Cross_Promo_Ad_Type::Icon;  // the slot's kind, scene data
    engine::RawImage* adTargetImage = nullptr;  // the view on this object, taken on each apply
};

}  // namespace services

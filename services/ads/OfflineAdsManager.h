// OfflineAdsManager — a cross-promotion panel: each showing gives its slots games drawn anew.
//
// Owns: the panel's slots (scene data, else every slot on and below the panel, inactive ones
// included, gathered when first shown), the games drawn for the current showing, and the
// check that, 0.1 s of real time after the panel appears, keeps only the slots whose picture
// is there.
// Depends on: engine behaviours, sequences, UI raw images; OfflineAdDealer;
// OfflineAdOnOffController.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/Game_Cross_Promotion_Data.h"

namespace services {

class OfflineAdOnOffController;

class OfflineAdsManager : public engine::Behaviour {
public:
    void onEnable() override;
    void onDisable() override;

    // Hides the panel: the close control of a full-screen panel.
    void ClosePanel();

    // Reflected fields, under the names scene data uses.
    static void describe(engine::TypeBuilder<OfflineAdsManager>& type);

    static constexpr double kCheckDelayRealSeconds = 0.1;  // before empty slots are hidden

    const std::vector<Game_Cross_Promotion_Data>& drawnGames() const {
        return cross_Promoted_Games;
    }

private:
    engine::Sequence checkSlots();

    std::vector<OfflineAdOnOffController*> offlineAdsShowManager;  // the slots, scene order
    std::vector<Game_Cross_Promotion_Data> cross_Promoted_Games;   // drawn for this showing
    engine::SequenceId check_;                                     // the running check
};

}  // namespace services

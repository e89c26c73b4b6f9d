// PanelAdsController — asks AdsController for its screen's full-screen ad when the screen's
// panel is switched on (or off).
//
// Owns: which screen the panel is and at which moment it asks (scene data).
// Depends on: engine behaviours and the settings store; AdsController, AdsDataManager.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/AdsController.h"

namespace services {

class PanelAdsController : public engine::Behaviour {
public:
    using PanelType = AdsController::PanelType;  // the screens that can show a full-screen ad
    enum class ShowStatus : int32_t { OnEnable = 0, OnDisable = 1 };

    void onEnable() override;
    void onDisable() override;

    static void describe(engine::TypeBuilder<PanelAdsController>& type);

    PanelType panelType = PanelType::Splash_Loading;  // which screen this panel is
    ShowStatus showStatus = ShowStatus::OnEnable;     // when it asks for the screen's ad

private:
    void askForAd();
};

}  // namespace services

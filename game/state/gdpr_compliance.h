// gdpr_compliance — the privacy gate of the start-up scene.
//
// Shows the consent panel until the player agrees; once consent is on record it shows the
// start panel, keeps the screen awake and, 8 seconds of real time later, loads the scene after
// the start-up scene (the main menu). Withdrawing consent reloads the start-up scene.
// Depends on: engine behaviours and UI, the settings keys.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/ui/ui_widgets.h"

namespace game {

class GDPRCompliance : public engine::Behaviour {
public:
    void awake() override;
    void start() override;
    void onDestroy() override;

    void StartGame();
    void ConsentGiven();
    void ConsentWithDrawn();
    void OpenURL(const std::string& url);

    // Panels switch, the screen stays awake, and the next scene loads after the real-time wait.
    engine::Sequence loadMenu();

    static constexpr double kMenuDelayRealSeconds = 8.0;  // start panel before the menu loads

    static inline GDPRCompliance* Instance = nullptr;  // the gate of the current start-up scene
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<GDPRCompliance>& type);

    engine::SceneObject* gdprPanel = nullptr;  // consent panel: text, link, agree button
    engine::SceneObject* mainPanel = nullptr;  // start panel shown while loading
    engine::Button* consentOkay = nullptr;     // the agree button

private:
    void ensureEventSystem();
};

}  // namespace game

// gdpr_compliance — consent panel, start panel and the timed advance to the main menu.
#include "game/state/gdpr_compliance.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/ui/event_system.h"
#include "game/state/settings_keys.h"

namespace game {

// Decides at start-up between asking for consent and moving on, using the stored kPrivacy flag: 0
// opens the consent panel, 1 starts loadMenu. Agreeing stores 1 and starts the same sequence, so
// later starts skip the panel. Withdrawing stores 0 and loads scene 0, which brings the player
// back to the question.
void GDPRCompliance::awake() {
    time().timeScale = 1.0;
    Instance = this;
    ensureEventSystem();
}

// The listener is added here and not in StartGame, which is also a scene operation; repeated calls
// there would otherwise stack listeners and start loadMenu several times per press.
void GDPRCompliance::start() {
    if (consentOkay) consentOkay->addListener([this] { ConsentGiven(); });
    StartGame();
}

void GDPRCompliance::onDestroy() {
    // A gate that is gone must not stay reachable through the static.
    if (Instance == this) Instance = nullptr;
}

// UI buttons need an event system with an input module to receive presses, so one is created only
// if the scene has none.
void GDPRCompliance::ensureEventSystem() {
    if (world().findComponent<engine::EventSystem>()) return;
    engine::SceneObject& o = world().createObject("EventSystem");
    o.addComponent<engine::EventSystem>();
    o.addComponent<engine::StandaloneInputModule>();
}

void GDPRCompliance::StartGame() {
    const int privacy = settings().getInt(keys::kPrivacy);
    if (privacy == 0) {
        if (gdprPanel) gdprPanel->setActive(true);
        if (mainPanel) mainPanel->setActive(false);
        // Until consent is stored, each pass through here puts both volumes back to full and the
        // control setting back to 0.
        settings().setFloat(keys::kMusicVolume, 1.0f);
        settings().setFloat(keys::kSoundVolume, 1.0f);
        settings().setInt(keys::kControll, 0);
    } else if (privacy == 1) {
        startSequence(loadMenu(), "loadMenu");
    }
}

void GDPRCompliance::ConsentGiven() {
    settings().setInt(keys::kPrivacy, 1);
    startSequence(loadMenu(), "loadMenu");
}

void GDPRCompliance::ConsentWithDrawn() {
    settings().setInt(keys::kPrivacy, 0);
    scenes().loadScene(0);
}

void GDPRCompliance::OpenURL(const std::string& url) {
    app().openUrl(url);
}

engine::Sequence GDPRCompliance::loadMenu() {
    if (gdprPanel) gdprPanel->setActive(false);
    if (mainPanel) mainPanel->setActive(true);
    app().setSleepTimeout(engine::Application::kNeverSleep);
    // Real seconds keep the delay independent of timeScale.
    co_await engine::WaitForRealSeconds{kMenuDelayRealSeconds};
    // Relies on the build order: from index 0 it loads index 1, so a scene inserted between them
    // would open instead of the menu.
    scenes().loadScene(scenes().activeBuildIndex() + 1);
}

void GDPRCompliance::describe(engine::TypeBuilder<GDPRCompliance>& type) {
    type.field("gdprPanel", &GDPRCompliance::gdprPanel)
        .field("mainPanel", &GDPRCompliance::mainPanel)
        .field("consentOkay", &GDPRCompliance::consentOkay)
        .op("StartGame", &GDPRCompliance::StartGame)
        .op("ConsentGiven", &GDPRCompliance::ConsentGiven)
        .op("ConsentWithDrawn", &GDPRCompliance::ConsentWithDrawn)
        .op("OpenURL", &GDPRCompliance::OpenURL);
}

}  // namespace game

// The privacy gate on the real start-up scene, and on a scene without an event system.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/ui/event_system.h"
#include "game/state/gdpr_compliance.h"
#include "game/state/settings_keys.h"
#include "game/state/store_addresses.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using game::keys::kPrivacy;

// Checks the consent gate from start-up to the menu. The stored kPrivacy value picks the path: 0
// shows the consent panel and waits, 1 shows the start panel and loads the menu after eight real
// seconds, and another value such as 2 does neither. Agreeing moves from the first path to the
// second, and withdrawing resets the key and reloads the scene. Further tests cover the event
// system that the gate adds when the scene has none, the Instance pointer and the scene order.
class GateTest : public MenuTest {};

TEST_F(GateTest, FreshInstallShowsConsentStoresDefaultsAndWaitsForAgreement) {
    launch();
    // Instance is already set once the scene is loaded, before the test runs a frame. The panels
    // are checked after that frame.
    EXPECT_EQ(game::GDPRCompliance::Instance,
              object("PrivacyGate").getComponent<game::GDPRCompliance>());
    eng().runFrame();
    EXPECT_TRUE(active("gdprPanel"));
    EXPECT_FALSE(active("mainPanel"));
    EXPECT_TRUE(eng().settings().hasKey(game::keys::kMusicVolume));
    EXPECT_FLOAT_EQ(eng().settings().getFloat(game::keys::kMusicVolume), 1.0f);
    EXPECT_FLOAT_EQ(eng().settings().getFloat(game::keys::kSoundVolume), 1.0f);
    // A missing key reads as 0 as well, so the value alone would not prove that the default was
    // stored.
    EXPECT_TRUE(eng().settings().hasKey(game::keys::kControll));
    EXPECT_EQ(key(game::keys::kControll), 0);

    // Thirty seconds is far beyond the eight-second wait, which shows that the wait does not begin
    // without consent.
    flow().waitReal(30);
    EXPECT_EQ(scene(), "Startup");
    EXPECT_EQ(key(kPrivacy), 0);
}

TEST_F(GateTest, AgreeingStoresConsentAndReachesTheMenuEightRealSecondsLater) {
    launch();
    eng().runFrame();
    eng().time().timeScale = 0.0;  // the wait is real time: a frozen game clock must not matter
    press("AgreeBtn");
    EXPECT_EQ(key(kPrivacy), 1);
    EXPECT_FALSE(active("gdprPanel"));
    EXPECT_TRUE(active("mainPanel"));
    EXPECT_EQ(eng().app().sleepTimeout(), engine::Application::kNeverSleep);
    // 7.9 and then 0.2 seconds bracket the eight-second mark, so a menu that comes too early fails
    // as surely as one that comes too late.
    flow().waitReal(7.9);
    EXPECT_EQ(scene(), "Startup");
    flow().waitReal(0.2);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(eng().scenes().activeBuildIndex(), 1);
}

TEST_F(GateTest, SecondLaunchShowsTheStartPanelAndReachesTheMenuWithoutInput) {
    setKey(kPrivacy, 1);
    eng().settings().flush();
    relaunch();
    eng().runFrame();
    EXPECT_FALSE(active("gdprPanel"));
    EXPECT_TRUE(active("mainPanel"));
    flow().waitReal(8.1);
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(GateTest, WithdrawingConsentBringsThePanelBackAtOnceAndKeepsOtherKeys) {
    setKey(kPrivacy, 1);
    // An unrelated key is stored to show that withdrawing clears the consent and not the whole
    // store.
    setKey(game::keys::kLevelNumber, 9);
    launch();
    eng().runFrame();
    press("WithdrawBtn");  // the reload happens at the end of this frame
    // The key drops to 0 before the reload, so the new gate finds no consent and asks again.
    EXPECT_EQ(key(kPrivacy), 0);
    eng().runFrame();
    EXPECT_EQ(scene(), "Startup");
    EXPECT_TRUE(active("gdprPanel"));
    EXPECT_FALSE(active("mainPanel"));
    EXPECT_EQ(key(game::keys::kLevelNumber), 9);
    // The first gate started with consent and was already counting its eight seconds. Ten seconds
    // would let that wait run out if it had outlived the reload.
    flow().waitReal(10);  // the old gate's wait ended with it
    EXPECT_EQ(scene(), "Startup");
}

TEST_F(GateTest, AnUnknownConsentValueNeverAdvances) {
    setKey(kPrivacy, 2);
    launch();
    flow().waitReal(20);
    EXPECT_EQ(scene(), "Startup");
    // The value 2 also skips the storing of defaults, which belongs to the path for a missing
    // consent.
    EXPECT_FALSE(eng().settings().hasKey(game::keys::kMusicVolume));
}

TEST_F(GateTest, PrivacyLinkOpensThePrivacyPageOfTheBuildSettings) {
    launch();
    eng().runFrame();
    press("PrivacyLink");
    ASSERT_EQ(eng().app().openedUrls().size(), 1u);
    EXPECT_EQ(eng().app().openedUrls()[0], game::addresses::kPrivacyPage);
}

// A start-up scene with no event system: the gate adds one, and a touch on the agree button
// gives consent.
TEST_F(GateTest, SceneWithoutEventSystemGetsOneAndItsButtonsWork) {
    // The real scene is read and one object is taken out, so the test keeps up with changes to
    // that scene.
    std::ifstream in(eng().assets().path("scenes/startup.json"));
    nlohmann::json scene = nlohmann::json::parse(in);
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if ((*it)["id"] == "eventSystem") {
            // Erasing invalidates the iterator, so the loop has to stop here and not step on.
            objects.erase(it);
            break;
        }
    ASSERT_TRUE(loadSceneJson(scene.dump()));
    int systems = 0;
    // The systems are counted before a frame is run, so the gate must have added its own while the
    // scene loaded. The count catches both a missing one and a double one.
    world().forEachObject([&](engine::SceneObject& o) {
        if (o.getComponent<engine::EventSystem>()) {
            ++systems;
            EXPECT_EQ(o.name(), "EventSystem");
            EXPECT_NE(o.getComponent<engine::StandaloneInputModule>(), nullptr);
        }
    });
    EXPECT_EQ(systems, 1);
    eng().runFrame();
    engine::Vec2 agree;
    ASSERT_TRUE(flow().screenCentreOf("AgreeBtn", agree));
    // A finger: down over the button, lifted over it.
    engine::Touch finger;
    finger.position = agree;
    flow().input().setTouches({finger});
    eng().runFrame();
    EXPECT_EQ(key(kPrivacy), 0);  // a press is delivered on release
    // The position stays on the button, so lifting the finger completes the click and stores the
    // consent.
    finger.phase = engine::TouchPhase::Ended;
    flow().input().setTouches({finger});
    eng().runFrame();
    EXPECT_EQ(key(kPrivacy), 1);
}

TEST_F(GateTest, SceneWithAnEventSystemGetsNoSecond) {
    launch();
    int systems = 0;
    world().forEachObject([&](engine::SceneObject& o) {
        if (o.getComponent<engine::EventSystem>()) ++systems;
    });
    EXPECT_EQ(systems, 1);
}

TEST_F(GateTest, InstanceIsReplacedByEachNewGateAndClearedWithIt) {
    launch();
    auto* first = game::GDPRCompliance::Instance;
    ASSERT_NE(first, nullptr);
    press("WithdrawBtn");
    eng().runFrame();
    EXPECT_NE(game::GDPRCompliance::Instance, nullptr);
    // Instance must point to the gate of the reloaded scene; the end of the old gate may not leave
    // it null.
    EXPECT_EQ(game::GDPRCompliance::Instance,
              object("PrivacyGate").getComponent<game::GDPRCompliance>());
    ASSERT_TRUE(eng().scenes().loadNow("Menu"));
    // The menu has no gate, so the pointer must be null there and not refer to a destroyed object.
    EXPECT_EQ(game::GDPRCompliance::Instance, nullptr);
}

TEST_F(GateTest, StartupSceneLinksThePrivacyPageOfTheBuildSettings) {
    launch();
    // Reads the click entry from the loaded scene without pressing the button, so a wrong address
    // in the scene data shows up here directly.
    const auto& link = buttonOf("PrivacyLink").onClick.entries;
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].operation, "OpenURL");
    EXPECT_EQ(link[0].argument, game::addresses::kPrivacyPage);
}

TEST_F(GateTest, BuildSettingsPutStartupThenMenuFirst) {
    ASSERT_TRUE(eng().scenes().loadBuildSettings());
    // Guards the two lookups by index below.
    ASSERT_GE(eng().scenes().sceneCount(), 2);
    EXPECT_EQ(eng().scenes().scene(0)->file, "scenes/startup.json");
    EXPECT_EQ(eng().scenes().scene(1)->file, "scenes/menu.json");
    // Game and Loading may stand anywhere after the first two scenes.
    EXPECT_GE(eng().scenes().buildIndexOf("Game"), 2);
    EXPECT_GE(eng().scenes().buildIndexOf("Loading"), 2);
}

}  // namespace
}  // namespace menu_test

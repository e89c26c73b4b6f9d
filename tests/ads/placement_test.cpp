// Which full-screen ad a screen shows: the walk of each screen's sources, the failed-level
// split, the memory check, the two-second guard, the splash screen and the removal of ads.
#include <algorithm>
#include <climits>

#include "ads_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/ui_widgets.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "services/ads/AdsController.h"
#include "services/ads/placement_types.h"
#include "services/ads/promo_install.h"

namespace ads_test {
namespace {

using services::AdsController;

enum class Shown { None, Interstitial, CrossPromo };

// One panel per screen kind, each switched off until the test opens it.
nlohmann::json screenPanels() {
    nlohmann::json panels = nlohmann::json::array();
    // The index of a name is its panelType number, from Exit at 0 to Splash at 5, so reordering
    // this list would give the panels the wrong type.
    const char* names[] = {"Exit", "Fail", "Pause", "Complete", "Loading", "Splash"};
    for (int kind = 0; kind < 6; ++kind)
        panels.push_back({{"id", names[kind]},
                          {"name", names[kind]},
                          {"active", false},
                          {"components", {{{"type", "PanelAdsController"}, {"panelType", kind}}}}});
    return panels;
}

// A test fills in a Setup, passes it to startWith, then opens panels by name; enabling a panel is
// what makes it ask for an ad. shown() reports what came up and guard() whether the two-second
// block is on. The checks rely on the fixed draw seed and on fills of either 100 or 0 percent, so
// nothing depends on chance.
class PlacementTest : public AdsTest {
protected:
    // The defaults describe a device with enough memory, an interstitial that fills and no
    // cross-promotion picture. Each Setup holds its own copy of the record, so a test can edit it
    // freely.
    struct Setup {
        nlohmann::json record = baseRecord();
        bool interstitialFills = true;  // the network fills the interstitial
        bool crossPromoLoaded = false;  // a cross-promotion picture is ready
        float share = 0.0f;             // the dealer's failed-level share
        int memoryFloor = 0;            // megabytes; INT_MAX: no device is big enough
    };

    void startWith(const Setup& s) {
        // The flag is static, so a value left from an earlier engine would end the wait below too
        // early.
        services::AdsDataManager::isAdsInit = false;  // a fresh process
        services::AdsSetup setup = zeroLatency();
        // Filling is all or nothing, which keeps the load result the same on every run.
        setup.network.fillPercent = s.interstitialFills ? 100 : 0;
        install(setup);
        services::registerAdPlacementTypes(eng().registry());
        services::registerPromotionTypes(eng().registry());
        nlohmann::json extra = screenPanels();
        // The controller and the memory check sit on one object, while the dealer that holds the
        // failed-level share gets an object of its own.
        extra.push_back({{"id", "placement"},
                         {"name", "Placement"},
                         {"components",
                          {{{"type", "AdsController"}},
                           {{"type", "PerformanceManager"},
                            {"minimum_Memeory_Allowing_Ads", s.memoryFloor}}}}});
        extra.push_back(
            {{"id", "dealer"},
             {"name", "Dealer"},
             {"components",
              {{{"type", "OfflineAdDealer"}, {"corssPrmotionFrequencyOnFail", s.share}}}}});
        start(s.record, "com.curbside.game", true, extra);
        ASSERT_TRUE(runUntil([] { return services::AdsDataManager::isAdsInit; }));
        // With a fill of 0 the loaded line never comes, so waiting for it would only fail the
        // setup. With a fill of 100, the record must switch on a screen that wants an
        // interstitial.
        if (s.interstitialFills) {
            ASSERT_TRUE(waitFor("Interstitial ad loaded."));
        }
        // A fixed seed makes the failed-level draws repeatable.
        AdsController::Instance->seedDraws(7);
        // Set by hand once start-up is over, so no picture has to be fetched for a promotion to
        // count as ready.
        data()->if_Any_Cross_Promo_Inter_Loaded = s.crossPromoLoaded;
    }
    // The panel has to be closed beforehand: switching on one that is already active enables
    // nothing and asks for no ad.
    void open(const char* panel) {
        world().findIncludingInactive(panel)->setActive(true);
        eng().runFrame();
    }
    void close(const char* panel) {
        world().findIncludingInactive(panel)->setActive(false);
        eng().runFrame();
    }
    bool interAdUp() { return world().findIncludingInactive("interAd")->activeSelf(); }
    // The cross-promotion is checked first, so it is the answer even while an interstitial is
    // still on screen.
    Shown shown() {
        if (interAdUp()) return Shown::CrossPromo;
        if (network().onScreen()) return Shown::Interstitial;
        return Shown::None;
    }
    bool guard() { return AdsController::Instance->interstitial_Safety_Check; }
    // Exception lines, as "context: text".
    std::vector<std::string> exceptions() {
        std::vector<std::string> out;
        for (const auto& line : logs().lines())
            if (line.level == engine::LogLevel::Exception)
                out.push_back(line.context + ": " + line.text);
        return out;
    }
};

TEST_F(PlacementTest, EachScreenWalksItsSourcesAndShowsTheFirstThatIsReady) {
    using P = services::AdsPriority;
    struct Case {
        const char* name;
        const char* panel;  // opened
        const char* flag;   // the screen's on/off flag, null: off
        const char* list;   // its source list's key
        // The order matters: the walk tries the sources from first to last and stops at the first
        // one that shows an ad.
        std::vector<P> sources;
        bool fills, promo;  // interstitial ready, cross-promotion loaded
        float share;        // failed-level share
        Shown expected;
        bool drawn;  // the split's draw is logged
    };
    // In these rows the draw happens only when the Fail screen reaches CrossPromo. Share 100 then
    // picks the promotion, and share 0 picks the interstitial even though the list does not name
    // the network. A promotion that is picked but not loaded passes the turn to the next source,
    // so {CrossPromo} ends with nothing while {CrossPromo, Nembo} ends with the interstitial. With
    // Nembo first and ready, the walk ends before any draw.
    const Case cases[] = {
        {"network first never draws",
         "Fail",
         "FailAdsOnOff",
         "FailAds",
         {P::Nembo, P::CrossPromo},
         true,
         true,
         100,
         Shown::Interstitial,
         false},
        {"share 100 always promotes",
         "Fail",
         "FailAdsOnOff",
         "FailAds",
         {P::CrossPromo},
         true,
         true,
         100,
         Shown::CrossPromo,
         true},
        {"share 0 takes the network",
         "Fail",
         "FailAdsOnOff",
         "FailAds",
         {P::CrossPromo},
         true,
         true,
         0,
         Shown::Interstitial,
         true},
        {"promotion missing, list ends",
         "Fail",
         "FailAdsOnOff",
         "FailAds",
         {P::CrossPromo},
         true,
         false,
         100,
         Shown::None,
         true},
        {"promotion missing, network next",
         "Fail",
         "FailAdsOnOff",
         "FailAds",
         {P::CrossPromo, P::Nembo},
         true,
         false,
         100,
         Shown::Interstitial,
         true},
        {"pause promotes when loaded",
         "Pause",
         "PauseAdsOnOff",
         "PauseAds",
         {P::CrossPromo, P::Nembo},
         true,
         true,
         0,
         Shown::CrossPromo,
         false},
        {"second network is skipped",
         "Complete",
         "CompleteAdsOnOff",
         "CompleteAds",
         {P::Quillo, P::Nembo},
         true,
         false,
         0,
         Shown::Interstitial,
         false},
        {"only the second network",
         "Loading",
         "LoadingAdsOnOff",
         "LoadingAds",
         {P::Quillo},
         true,
         true,
         0,
         Shown::None,
         false},
        {"screen switched off",
         "Exit",
         nullptr,
         "ExitAds",
         {P::Nembo, P::CrossPromo},
         true,
         true,
         0,
         Shown::None,
         false},
        {"no interstitial filled",
         "Exit",
         "ExitAdsOnOff",
         "ExitAds",
         {P::Nembo},
         false,
         true,
         0,
         Shown::None,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartEngine();
        Setup s;
        // Some screen must want an interstitial for one to be loaded at all.
        s.record["PauseAdsOnOff"] = true;
        // A null flag leaves this screen's switch as the base record has it, which is the "screen
        // switched off" case.
        if (c.flag) s.record[c.flag] = true;
        // Built as an array so that a single source is still stored as a list.
        nlohmann::json list = nlohmann::json::array();
        for (P p : c.sources)
            list.push_back(static_cast<int>(p));
        s.record[c.list] = list;
        s.interstitialFills = c.fills;
        s.crossPromoLoaded = c.promo;
        s.share = c.share;
        startWith(s);
        // Start-up lines are dropped, so the count of bare numbers below covers only what opening
        // the panel logged.
        logs().clear();
        open(c.panel);
        EXPECT_EQ(shown(), c.expected);
        // The guard goes up only when an ad was really shown; a walk that ends empty must not
        // block the next screen.
        EXPECT_EQ(guard(), c.expected != Shown::None);
        // The draw, then the share, each as a bare number.
        const std::string shareLine = fmt::format("{0}", c.share);
        EXPECT_EQ(lines(shareLine), c.drawn ? 1 : 0);
        EXPECT_TRUE(exceptions().empty());
    }
}

TEST_F(PlacementTest, ADeviceShortOfMemoryGetsOnlyTheCrossPromotionAndNoGuard) {
    Setup s;
    s.record["FailAdsOnOff"] = true;
    s.record["PauseAdsOnOff"] = true;
    // Source 0 leads to the interstitial and 2 to the cross-promotion, as the two-second test
    // shows, so neither list here names the promotion.
    s.record["FailAds"] = {0};  // no cross-promotion in the list
    s.record["PauseAds"] = {0};
    s.crossPromoLoaded = true;
    s.memoryFloor = INT_MAX;
    startWith(s);
    open("Fail");
    EXPECT_EQ(shown(), Shown::CrossPromo);
    EXPECT_FALSE(guard());
    // shown() reads this object, so it is switched off by hand to let the next check see a new
    // promotion.
    world().findIncludingInactive("interAd")->setActive(false);
    open("Pause");  // at once: no guard holds it back
    EXPECT_EQ(shown(), Shown::CrossPromo);
    // The interstitial was loaded all along and can still be shown, so the memory check passed it
    // over and did not use it up.
    EXPECT_TRUE(ads()->interstitialAd->canShowAd());  // never shown

    // Without a picture nothing is left to show: the ready interstitial is not taken as a
    // substitute on such a device.
    data()->if_Any_Cross_Promo_Inter_Loaded = false;
    world().findIncludingInactive("interAd")->setActive(false);
    // Pause is still open from before, so it has to close before it can ask again.
    close("Pause");
    open("Pause");
    EXPECT_EQ(shown(), Shown::None);
}

TEST_F(PlacementTest, AScreenWithinTwoRealSecondsOfAnAdShowsNone) {
    Setup s;
    s.record["PauseAdsOnOff"] = true;
    s.record["CompleteAdsOnOff"] = true;
    s.record["ExitAdsOnOff"] = true;
    s.record["PauseAds"] = {0};
    s.record["CompleteAds"] = {2};
    s.record["ExitAds"] = {2};
    s.crossPromoLoaded = true;
    startWith(s);
    open("Pause");
    ASSERT_EQ(shown(), Shown::Interstitial);
    // The game stands still under the ad; the guard runs on real time all the same.
    eng().time().timeScale = 0.0;
    // 1.9 seconds is still inside the guard; the further 0.2 below makes 2.1 and takes it past
    // two.
    eng().runFor(1.9);
    open("Complete");
    // interAdUp() is asked and not shown(), because the first interstitial may still be on screen.
    // Complete lists only the loaded promotion, so the guard alone keeps it away.
    EXPECT_FALSE(interAdUp());
    EXPECT_TRUE(guard());
    eng().runFor(0.2);
    EXPECT_FALSE(guard());
    // A third screen is used because Complete is already open and would not ask a second time.
    open("Exit");
    EXPECT_TRUE(interAdUp());
}

TEST_F(PlacementTest, TheSplashScreenAndAScreenWithoutAControllerShowNothing) {
    Setup s;
    // The Loading screen is fully set up, with both kinds of ad ready, so in the second half only
    // the destroyed controller can explain why nothing shows.
    s.record["LoadingAdsOnOff"] = true;
    s.record["LoadingAds"] = {0, 2};
    s.crossPromoLoaded = true;
    startWith(s);
    open("Splash");
    EXPECT_EQ(shown(), Shown::None);
    EXPECT_TRUE(exceptions().empty());

    world().destroy(AdsController::Instance->object());
    // One frame lets the destruction take effect before the next panel looks for the controller.
    eng().runFrame();
    open("Loading");
    EXPECT_EQ(shown(), Shown::None);
    // Exactly one exception is expected, logged under the name of the panel that asked.
    EXPECT_EQ(exceptions(),
              std::vector<std::string>{"Loading: PanelAdsController: no live AdsController"});
}

TEST_F(PlacementTest, RemovedAdsStayRemovedInLaterRuns) {
    Setup s = {};
    s.record["PauseAdsOnOff"] = true;
    // The small banner format is on so that there is a view for RemoveAds to destroy.
    s.record["SmallBannerAdsOnOff"] = true;
    s.record["PauseAds"] = {0, 2};
    s.crossPromoLoaded = true;
    startWith(s);
    ads()->smallBanner->Show();
    // The test keeps its own shared pointer, so the view can still be asked whether it was
    // destroyed after the service lets go of it.
    const auto banner = ads()->smallBanner;
    AdsController::Instance->RemoveAds();
    EXPECT_EQ(eng().settings().getInt("Ads"), 1);
    EXPECT_TRUE(banner->destroyed());
    open("Pause");
    EXPECT_EQ(shown(), Shown::None);

    restartEngine();  // the next run, on the same data folder
    // The same setup again, with the picture ready and both sources listed, so only the stored
    // value 1 can keep the pause ad away.
    startWith(s);
    EXPECT_EQ(eng().settings().getInt("Ads"), 1);
    open("Pause");
    EXPECT_EQ(shown(), Shown::None);
    EXPECT_FALSE(guard());
}

TEST_F(PlacementTest, ALowMemoryNoticeUnloadsTheAssetsNothingUsesAndKeepsTheShownPicture) {
    Setup s;
    // No screen here wants an interstitial, so startWith must not wait for one to load.
    s.interstitialFills = false;
    startWith(s);
    engine::Assets& assets = eng().assets();
    assets.defineMaterials(nlohmann::json::parse(R"([{"name": "t/spare", "color": [0, 1, 0]}])"));
    // Asking for the material creates it from its definition. Nothing keeps a reference to it, so
    // it becomes the asset that may be unloaded.
    ASSERT_NE(assets.material("t/spare"), nullptr);
    engine::Texture& picture = assets.createTexture("crossPromotion:shown", 4, 4);
    // This image's pointer is the use that has to protect the picture during the unload.
    auto& image = world().findIncludingInactive("interAd")->addComponent<engine::RawImage>();
    image.texture = &picture;
    std::vector<std::string> freed;
    assets.addUnloadListener([&](const engine::Asset& a) { freed.push_back(a.name()); });

    eng().app().notifyLowMemory();  // what the platform raises
    EXPECT_NE(std::find(freed.begin(), freed.end(), "t/spare"), freed.end());
    EXPECT_EQ(std::find(freed.begin(), freed.end(), "crossPromotion:shown"), freed.end());
    // The same address as before shows that the picture was kept, not dropped and made again.
    EXPECT_EQ(assets.texture("crossPromotion:shown"), &picture);
    EXPECT_TRUE(logs().contains("unloading the assets nothing uses"));
    EXPECT_EQ(logs().count("unloaded unused assets: "), 1);
    // The definition outlives the unloaded material, so asking again rebuilds it. It gives three
    // colour values, and the missing alpha becomes 1.
    EXPECT_EQ(assets.material("t/spare")->color, engine::Vec4(0, 1, 0, 1)) << "made again";
    EXPECT_TRUE(exceptions().empty());
}

}  // namespace
}  // namespace ads_test

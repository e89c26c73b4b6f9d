// Banner layout per screen: which banners a screen shows, where their views and backgrounds go,
// what is skipped, when the layout runs, and the game-stopping panel that hides them.
#include "ads_fixture.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "sdk/ads/banner_view.h"
#include "services/ads/AdsController.h"
#include "services/ads/BannerTransformer.h"
#include "services/ads/placement_types.h"

namespace ads_test {
namespace {

using engine::Vec2;

// These go into the scene JSON as the raw targetBanner numbers. The test that replaces bannerData
// from C++ uses services::TargetBanner instead.
constexpr int kSmall = 0, kMedium = 1, kLarge = 2;
// Raw adPosition numbers. The tests expect 0 to anchor at the middle of the top edge, 1 at the
// middle of the bottom edge, and 6 to be accepted without showing the large banner.
constexpr int kTop = 0, kBottom = 1, kCentre = 6;

nlohmann::json entry(int kind, int position) {
    return {{"targetBanner", kind}, {"adPosition", position}};
}

// A test calls startWith once per engine, changes views or flags if it needs a known state, then
// switches "Screen" or "Stop" on. Results are read from three places: the views through ads(), the
// showing flags through data(), and the background objects in the world. A second startWith in one
// test needs restartEngine() and a cleared isAdsInit first.
class BannerLayoutTest : public AdsTest {
protected:
    // A panel "screen" laying out `entries` when it is switched on (or as `status` says).
    void startWith(const nlohmann::json& entries, int status = 0, bool consent = true) {
        // The component types have to be in the registry before start() is given scene objects
        // that name them.
        install();
        services::registerAdPlacementTypes(eng().registry());
        // All four formats are on, so a banner that stays hidden does so because of the layout.
        // The test that wants a format off clears its flag after the start.
        const nlohmann::json record = withFlags({"SmallBannerAdsOnOff", "MediumBannerAdsOnOff",
                                                 "LargeBannerAdsOnOff", "AdaptiveBannerAdsOnOff"});
        // The screen starts inactive, so status 0 lays nothing out until openScreen() enables it,
        // by which time the wait below has seen the service initialised.
        const nlohmann::json screen = {
            {"id", "screen"},
            {"name", "Screen"},
            {"active", false},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "BannerTransformer"}, {"showStatus", status}, {"bannerData", entries}}}}};
        const nlohmann::json extra = {{{"id", "placement"},
                                       {"name", "Placement"},
                                       {"components", {{{"type", "AdsController"}}}}},
                                      screen,
                                      {{"id", "stop"},
                                       {"name", "Stop"},
                                       {"active", false},
                                       {"components", {{{"type", "AdStopGame"}}}}}};
        start(record, "com.curbside.game", consent, extra);
        // Without consent the flag never turns true and the wait would fail. A failed ASSERT here
        // leaves only this helper; the calling test carries on.
        if (consent) {
            ASSERT_TRUE(runUntil([] { return services::AdsDataManager::isAdsInit; }));
        }
    }
    // The lookup includes inactive objects because a background that is switched off is often
    // exactly what a test wants to see.
    engine::SceneObject* bg(const char* id) { return world().findIncludingInactive(id); }
    engine::RectTransform& rectOf(const char* name) {
        return *world().findIncludingInactive(name)->getComponent<engine::RectTransform>();
    }
    // Equal anchors mean the rectangle is pinned to one point and does not stretch with its
    // parent. With the pivot at the same point, {0.5, 1} puts the middle of its own top edge on
    // the middle of the parent's top edge.
    void expectAnchoredAt(const char* name, Vec2 point) {
        SCOPED_TRACE(name);
        const engine::RectTransform& r = rectOf(name);
        EXPECT_EQ(r.anchorMin, point);
        EXPECT_EQ(r.anchorMax, point);
        EXPECT_EQ(r.pivot, point);
    }
    // The frame after the activation lets work left to the update loop finish before a test looks
    // at the result.
    void openScreen() {
        world().findIncludingInactive("Screen")->setActive(true);
        eng().runFrame();
    }
    // Where a banner view sits on a 1280 x 720 screen at one pixel per dp.
    engine::Rect onScreen(const std::shared_ptr<sdk::ads::BannerView>& view) {
        return view->screenRect({1280.0f, 720.0f}, 1.0f);
    }
    // A view that was reset counts as not visible, so the null check comes before isVisible().
    bool anyBannerVisible() {
        for (const auto& v :
             {ads()->smallBanner, ads()->mediumBanner, ads()->largeBanner, ads()->adaptiveBanner})
            if (v && v->isVisible()) return true;
        return false;
    }
};

TEST_F(BannerLayoutTest, ASmallTopAndALargeBottomBannerShowWithTheirBackgrounds) {
    startWith({entry(kSmall, kTop), entry(kLarge, kBottom)});
    openScreen();
    EXPECT_TRUE(ads()->smallBanner->isVisible());
    EXPECT_TRUE(ads()->largeBanner->isVisible());
    // The medium format is switched on as well, but no entry names it, so it has to stay hidden.
    EXPECT_FALSE(ads()->mediumBanner->isVisible());
    // Y grows upwards, and the small banner is taken as 50 units high: a lower edge at 670 gives
    // 670 + 50 = 720, the top of the screen.
    EXPECT_EQ(onScreen(ads()->smallBanner).min.y + 50.0f, 720.0f);  // touches the top
    EXPECT_EQ(onScreen(ads()->largeBanner).min.y, 0.0f);            // and the bottom
    EXPECT_TRUE(bg("bgSmall")->activeSelf());
    EXPECT_TRUE(bg("bgLarge")->activeSelf());
    EXPECT_FALSE(bg("bgMedium")->activeSelf());
    expectAnchoredAt("bgSmall", {0.5f, 1.0f});
    expectAnchoredAt("bgLarge", {0.5f, 0.0f});
    // The label takes the edge opposite to the banner's own: a bottom banner has it at y 1, while
    // the large banner placed at the top in a later test has it at y 0.
    expectAnchoredAt("LargeLabel", {0.5f, 1.0f});  // the edge facing the middle
    EXPECT_TRUE(data()->SmallBannerShowing);
    EXPECT_TRUE(data()->LargeBannerShowing);
    EXPECT_FALSE(data()->MediumBannerShwoing);
}

TEST_F(BannerLayoutTest, AnEmptyListHidesEveryBanner) {
    // An explicit array is needed, since empty braces would make a JSON null and not an empty
    // list.
    startWith(nlohmann::json::array());
    // Views, background and flags are first put in the shown state by hand. Otherwise the checks
    // below would also pass if no layout had run.
    for (const auto& v : {ads()->smallBanner, ads()->largeBanner})
        v->Show();
    bg("bgSmall")->setActive(true);
    data()->SmallBannerShowing = data()->LargeBannerShowing = true;
    openScreen();
    EXPECT_FALSE(anyBannerVisible());
    EXPECT_FALSE(bg("bgSmall")->activeSelf());
    EXPECT_FALSE(data()->SmallBannerShowing);
    EXPECT_FALSE(data()->LargeBannerShowing);
}

TEST_F(BannerLayoutTest, ACustomPositionPlacesTheViewInWholeUnitsAndTheBackgroundExactly) {
    // adPosition is filled in too, so the test also shows that customAdPosition wins over it.
    startWith({{{"targetBanner", kMedium},
                {"customAdPosition", true},
                {"position", {12.7, 40.2}},
                {"adPosition", kBottom}}});
    openScreen();
    // The view drops the fractions, 12.7 to 12 and 40.2 to 40, while the background further down
    // keeps them.
    const engine::Rect view = onScreen(ads()->mediumBanner);
    EXPECT_EQ(view.min.x, 12.0f);
    // The rectangle is measured from the bottom, so its upper edge is min.y + size.y. An upper
    // edge at 680 gives 720 - 680 = 40 from the top.
    EXPECT_EQ(720.0f - (view.min.y + view.size.y), 40.0f);  // dp from the top
    const engine::Vec3 p = bg("bgMedium")->position();
    EXPECT_FLOAT_EQ(p.x, 12.7f);
    EXPECT_FLOAT_EQ(p.y, 40.2f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    // On the overlay canvas a world position is a screen point: the pivot sits there.
    const engine::RectTransform& r = rectOf("bgMedium");
    // The pivot point is worked out from the drawn rectangle, lower corner plus pivot times size,
    // which is why a small tolerance is allowed here.
    const engine::Rect drawn = r.screenRect();
    EXPECT_NEAR(drawn.min.x + r.pivot.x * drawn.size.x, 12.7f, 1e-3f);
    EXPECT_NEAR(drawn.min.y + r.pivot.y * drawn.size.y, 40.2f, 1e-3f);
}

TEST_F(BannerLayoutTest, ALargeBannerAtTheCentreIsPlacedButNotShown) {
    // The centred entry comes first, so the small banner showing proves that the list is still
    // walked to its end.
    startWith({entry(kLarge, kCentre), entry(kSmall, kBottom)});
    openScreen();
    EXPECT_FALSE(ads()->largeBanner->isVisible());
    EXPECT_FALSE(data()->LargeBannerShowing);
    EXPECT_FALSE(bg("bgLarge")->activeSelf());
    EXPECT_TRUE(ads()->smallBanner->isVisible());
}

TEST_F(BannerLayoutTest, AnEntryThatCannotBeLaidOutIsLoggedAndTheNextStillShows) {
    // Position 9 has no anchor point. The log names the entry by its index, 0, and the walk goes
    // on to the large banner.
    startWith({entry(kSmall, 9), entry(kLarge, kTop)});
    // The flag is cleared only after the start, so the medium view already exists and can be asked
    // whether it is visible.
    data()->MediumBannerAdsOnOff = false;
    openScreen();
    EXPECT_FALSE(ads()->smallBanner->isVisible());
    EXPECT_TRUE(logs().contains("banner entry 0: no anchor point for the small banner"));
    EXPECT_TRUE(ads()->largeBanner->isVisible());
    expectAnchoredAt("LargeLabel", {0.5f, 0.0f});

    // A format switched off is skipped quietly; a kind with no view loses its background.
    auto* screen =
        world().findIncludingInactive("Screen")->getComponent<services::BannerTransformer>();
    // The list is swapped on the live component. The fields are the format, the custom-position
    // switch, the custom position and the fixed position.
    screen->bannerData = {{services::TargetBanner::mediumBanner, false, {}, kTop},
                          {services::TargetBanner::adaptiveBanner, false, {}, kTop}};
    // The adaptive format stays switched on but loses its view. Its background is turned on first,
    // so finding it off afterwards is the work of the layout.
    ads()->adaptiveBanner.reset();
    bg("bgAdaptive")->setActive(true);
    // The first layout logged a "banner entry 0" line, which would make the last check fail if it
    // were still there.
    logs().clear();
    // The screen is already open, so the layout is called directly; switching it on again would
    // change nothing.
    screen->ShowBannerAds();
    EXPECT_FALSE(ads()->mediumBanner->isVisible());
    EXPECT_FALSE(bg("bgAdaptive")->activeSelf());
    EXPECT_FALSE(logs().contains("banner entry"));
}

TEST_F(BannerLayoutTest, TheLayoutRunsAtTheMomentItsScreenAsksFor) {
    struct Case {
        int status;                     // OnEnable, OnDisable, OnClick
        bool onOpen, onClose, onClick;  // a layout ran at that step
    };
    // The three rows use the statuses 0, 1 and 2, and in each row exactly one of the three steps
    // may lay out.
    const Case cases[] = {
        {0, true, false, false}, {1, false, true, false}, {2, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        restartEngine();
        // isAdsInit is static and outlives the engine. Left true by the previous case, it would
        // end the wait in startWith before this engine's service is up.
        services::AdsDataManager::isAdsInit = false;
        // array() keeps the single entry wrapped in a list; plain braces around one JSON value can
        // collapse to the value itself.
        startWith(nlohmann::json::array({entry(kSmall, kTop)}), c.status);
        engine::SceneObject* screen = world().findIncludingInactive("Screen");
        // Reading also hides the banner again, so each call reports only a layout that ran since
        // the call before it.
        const auto laidOut = [this] {
            const bool up = ads()->smallBanner->isVisible();
            ads()->smallBanner->Hide();
            return up;
        };
        openScreen();
        EXPECT_EQ(laidOut(), c.onOpen);
        auto* button = screen->getComponent<engine::Button>();
        EXPECT_EQ(button != nullptr, c.status == 2);  // OnClick brings a button of its own
        if (button) button->click();
        EXPECT_EQ(laidOut(), c.onClick);
        // No frame is run after this, so a layout on disable has to happen inside setActive
        // itself.
        screen->setActive(false);
        EXPECT_EQ(laidOut(), c.onClose);
    }
}

TEST_F(BannerLayoutTest, NoLayoutBeforeTheServiceInitialisedOrOnceAdsWereRemoved) {
    // Before: the player has not agreed yet, so the network never started.
    startWith(nlohmann::json::array(), 0, /*consent=*/false);
    // An empty list would switch this background off, so finding it still on proves that no layout
    // ran.
    bg("bgSmall")->setActive(true);
    openScreen();
    EXPECT_TRUE(bg("bgSmall")->activeSelf());

    restartEngine();
    services::AdsDataManager::isAdsInit = false;
    startWith(nlohmann::json::array());
    ads()->smallBanner->Show();
    bg("bgSmall")->setActive(true);
    // A stored "Ads" value of 1 marks the ads as removed. It is set after the start, so the
    // service is initialised and only this value can hold the layout back.
    eng().settings().setInt("Ads", 1);
    openScreen();
    EXPECT_TRUE(ads()->smallBanner->isVisible());
    EXPECT_TRUE(bg("bgSmall")->activeSelf());
}

TEST_F(BannerLayoutTest, AGameStoppingPanelPausesOnceAndRestoresTheBannerEachTimeItCloses) {
    startWith(nlohmann::json::array());
    engine::SceneObject* stop = world().findIncludingInactive("Stop");
    ads()->largeBanner->Show();  // up, but no showing flag: the small banner is remembered
    stop->setActive(true);
    eng().runFrame();
    // The panel stops time and sound and hides the banners while it is open; closing it undoes all
    // three.
    EXPECT_EQ(eng().time().timeScale, 0.0);
    EXPECT_TRUE(eng().audio().paused());
    EXPECT_FALSE(anyBannerVisible());
    stop->setActive(false);
    EXPECT_EQ(eng().time().timeScale, 1.0);
    EXPECT_FALSE(eng().audio().paused());
    EXPECT_TRUE(ads()->smallBanner->isVisible());

    // Again: no second pause, and the same banner back on close.
    ads()->smallBanner->Hide();
    stop->setActive(true);
    eng().runFrame();
    // Only the first opening pauses the game. The second one leaves the time scale at 1 and the
    // sound running.
    EXPECT_EQ(eng().time().timeScale, 1.0);
    EXPECT_FALSE(eng().audio().paused());
    // Half speed tells two behaviours apart: closing writes 1.0 and does not put back the scale it
    // found.
    eng().time().timeScale = 0.5;
    stop->setActive(false);
    EXPECT_EQ(eng().time().timeScale, 1.0);
    EXPECT_TRUE(ads()->smallBanner->isVisible());
}

}  // namespace
}  // namespace ads_test

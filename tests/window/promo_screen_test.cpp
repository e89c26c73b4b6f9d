// The cross-promotion as a player sees it: a local server serves the catalogue and its
// pictures, the interstitial shows the downloaded picture over the game with its close
// control, and the start page shows the promoted game's icon. CURBSIDE_AD_CAPTURES=DIR keeps
// the frames as PNG files for a look.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/platform/application.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_widgets.h"
#include "game_window_fixture.h"
#include "remote/local_server.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"
#include "services/ads/OfflineAdDealer.h"
#include "services/remote/RemoteSetup.h"

namespace engine {
namespace {

using testing_support::LocalServer;

// PNG bytes of a picture in `colour` with a white band across its middle.
std::string picture(int w, int h, Vec3 colour) {
    Texture t("");
    t.width = w;
    t.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool band = y >= h * 2 / 5 && y < h * 3 / 5;
            const Vec3 c = band ? Vec3(1.0f) : colour;
            for (float v : {c.r, c.g, c.b, 1.0f})
                t.rgba.push_back(static_cast<uint8_t>(v * 255));
        }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encodePng(t, bytes));
    return {bytes.begin(), bytes.end()};
}

const Vec3 kInterColour{0.98f, 0.55f, 0.08f};  // the interstitial picture's orange
const Vec3 kIconColour{0.15f, 0.8f, 0.35f};    // the icon's green

// The game, with its remote texts from a local server: the catalogue of one promoted game.
class PromoServedGame : public testing_support::EngineTest {
protected:
    PromoServedGame() {
        server_.handle("/curbside-config/raw/CrossPromotion.json",
                       [this](const httplib::Request&, httplib::Response& r) {
                           r.set_content(catalogue().dump(), "application/json");
                       });
        server_.handle("/pics/inter.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(picture(320, 180, kInterColour), "image/png");
        });
        server_.handle("/pics/icon.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(picture(64, 64, kIconColour), "image/png");
        });
        server_.start();
        services::RemoteSetup::isValuesFetched = false;
        services::AdsSetup ads;
        ads.network.fillPercent = 0;  // no network ad covers the picture
        EXPECT_TRUE(curbside::setUpGame(eng(), server_.base(), ads));
    }
    ~PromoServedGame() override {
        // The engine's kept-alive connections close before the server stops.
        logs_.reset();
        engine_.reset();
    }
    nlohmann::json catalogue() const {
        const std::string pics = server_.base() + "pics/";
        return {{"cross_Promotion_Data",
                 {{{"gameName", "Bus Rush"},
                   {"promotionFrequency", 100},
                   {"targetLink", "com.curbside.busrush"},
                   {"GameAdsData",
                    {{{"adType", 4}, {"downloadingAddress", pics + "inter.png"}},
                     {{"adType", 0}, {"downloadingAddress", pics + "icon.png"}}}}}}}};
    }

    LocalServer server_;
};

class PromoScreenTest : public testing_support::WindowFixture<PromoServedGame> {
protected:
    SceneObject& named(const std::string& name) {
        SceneObject* o = world().findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    Rect rectOf(const std::string& name) {
        return named(name).getComponent<RectTransform>()->screenRect();
    }
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            step();
            SDL_Delay(1);  // the HTTP worker answers in wall-clock time
        }
        return done();
    }
};

TEST_F(PromoScreenTest, TheInterstitialShowsTheDownloadedPictureAndItsCloseControl) {
    eng().settings().setInt(game::keys::kPrivacy, 1);
    ASSERT_TRUE(eng().scenes().loadNow(0));
    ASSERT_TRUE(stepUntil(
        [] {
            return services::AdsDataManager::Instance &&
                   services::AdsDataManager::Instance->if_Any_Cross_Promo_Inter_Loaded;
        },
        3000))
        << "the interstitial picture never arrived";

    // What the ad placement does to show the cross-promotion.
    services::AdsStarter::Instance->InterAd->setActive(true);
    step(10);  // past the slots' check (0.1 s)
    const Texture frame = capture();
    keepAdCapture(frame, "promo_interstitial.png");
    ASSERT_TRUE(named("InterAdPicture").activeInHierarchy());
    const Rect picture = rectOf("InterAdPicture");
    EXPECT_GT(picture.size.x, 0.8f * kWidth);  // nearly the whole window
    // The picture's orange above and below its white band, the band in the middle.
    const Vec3 top = meanColour(frame, Rect{picture.min + picture.size * Vec2(0.3f, 0.75f),
                                            picture.size * Vec2(0.3f, 0.1f)});
    const Vec3 band = meanColour(frame, Rect{picture.min + picture.size * Vec2(0.3f, 0.45f),
                                             picture.size * Vec2(0.3f, 0.1f)});
    EXPECT_LT(glm::length(top - kInterColour), 0.1f) << top.r << " " << top.g << " " << top.b;
    EXPECT_GT(band.b, 0.9f);
    // The close control is drawn over the picture, in its red.
    const Rect close = rectOf("InterAdClose");
    EXPECT_TRUE(close.min.x > picture.min.x + picture.size.x * 0.8f);
    const Vec3 closeColour =
        meanColour(frame, Rect{close.min + close.size * 0.1f, close.size * Vec2(0.25f, 0.8f)});
    EXPECT_GT(closeColour.r, 0.6f);
    EXPECT_LT(closeColour.g, 0.35f);

    // A click on the picture opens the promoted game's page; the close control hides it all.
    click(picture.center() + Vec2(0.0f, picture.size.y * 0.3f));
    ASSERT_EQ(eng().app().openedUrls().size(), 1u);
    EXPECT_NE(eng().app().openedUrls()[0].find("id=com.curbside.busrush&referrer="),
              std::string::npos);
    click(close.center());
    EXPECT_FALSE(named("InterAd").activeInHierarchy());
    keepAdCapture(capture(), "promo_closed.png");

    // The start page's strip shows the icon: one game in the catalogue, so every slot draws it.
    eng().settings().setInt(game::keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Menu"));
    step(150);  // the menu comes up out of black
    const Texture menu = capture();
    keepAdCapture(menu, "promo_menu.png");
    ASSERT_TRUE(named("PromoIcon0").activeInHierarchy());
    const Rect icon = rectOf("PromoIcon0");
    const Vec3 iconTop = meanColour(
        menu, Rect{icon.min + icon.size * Vec2(0.2f, 0.7f), icon.size * Vec2(0.6f, 0.2f)});
    EXPECT_LT(glm::length(iconTop - kIconColour), 0.12f)
        << iconTop.r << " " << iconTop.g << " " << iconTop.b;
}

}  // namespace
}  // namespace engine

// The offline cross-promotion: the catalogue from a remote text, its pictures downloaded from a
// local server one by one (failures, oversized and empty addresses included), the weighted
// draw, panels of slots, and the store links that slots and 3D boards open.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/net/curl_http_client.h"
#include "engine/physics/physics_install.h"
#include "engine/platform/application.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_widgets.h"
#include "remote/remote_test_util.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/OfflineAdDealer.h"
#include "services/ads/OfflineAdOnOffController.h"
#include "services/ads/OfflineAdsManager.h"
#include "services/ads/Three_D_Ads_Offline.h"
#include "services/ads/ads_install.h"
#include "services/ads/placement_types.h"
#include "services/ads/promo_install.h"
#include "services/ads/promo_store_link.h"
#include "services/remote/RemoteSetup.h"
#include "services/remote/remote_targets.h"

namespace {

using services::AdsDataManager;
using services::Cross_Promo_Ad_Type;
using services::OfflineAdDealer;
using services::RemoteSetup;
using testing_support::LocalServer;
using Json = nlohmann::json;

// Start of the store links the tests expect. Each expectation appends the package and
// "&referrer=utm_source=" with a name and compares the whole string, so one changed character here
// fails all the link tests.
constexpr const char* kPrefix = "https://play.example.com/store/apps/details?id=";
// Not empty on purpose: an empty address makes the dealer wait for one to appear, while this one
// simply fails to download and leaves the picture empty.
constexpr const char* kOffline = "http://127.0.0.1/picture.png";  // engines without a network

// PNG bytes of a w×h picture of one colour.
std::string png(int w, int h) {
    engine::Texture t("");
    t.width = w;
    t.height = h;
    // Four bytes for each pixel, all 200. The cast comes first so that the whole product is
    // computed as size_t; 2049x1 gives 8196 bytes.
    t.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(engine::encodePng(t, bytes));
    // Built from the iterator range, since PNG data holds zero bytes that would cut short a string
    // made from a char pointer.
    return {bytes.begin(), bytes.end()};
}

// The kind travels as its integer value, so the numbering of the enum is part of the catalogue
// format.
Json picture(Cross_Promo_Ad_Type kind, std::string address) {
    return {{"adType", static_cast<int>(kind)}, {"downloadingAddress", std::move(address)}};
}

// The package serves as both name and target link, which lets a test tell from targetLink which
// game was drawn. The order of `pictures` is the index later given to pic(g, p) and also the
// download order.
Json game(std::string package, float weight, Json pictures) {
    return {{"gameName", package},
            {"promotionFrequency", weight},
            {"targetLink", package},
            {"GameAdsData", std::move(pictures)}};
}

// Runs the whole path over HTTP: text, catalogue, pictures, ready flag. A test adds its routes,
// starts the host, calls startWithCatalogue with the host's base and then waitPictures; only after
// that do pic(), dealer() and interReady() have settled values to show.
class PromoTest : public testing_support::NetworkTest {
protected:
    PromoTest() {
        // The flag is static and outlives a test. If it were left true, start-up would not wait
        // for the remote text and the catalogue would be missed.
        RemoteSetup::isValuesFetched = false;
        // The scene names its components by string, so the types have to be registered before
        // startWithCatalogue loads it.
        services::registerRemoteTypes(eng().registry());
        services::registerAdsTypes(eng().registry());
        services::registerAdPlacementTypes(eng().registry());
        services::registerPromotionTypes(eng().registry());
    }

    // A picture host: "/pics/NAME" serves `body` as an image.
    void servePicture(LocalServer& host, const std::string& name, std::string body) {
        // The body is captured by value because the handler answers requests long after this call
        // has returned. The content type is image/png whatever the bytes are, so a bad body can
        // only be noticed by decoding it.
        host.handle("/pics/" + name, [body](const httplib::Request&, httplib::Response& r) {
            r.set_content(body, "image/png");
        });
    }

    // The catalogue text, made when it is asked for: the pictures' addresses hold the port
    // that the server has only once it started.
    void serveCatalogue(LocalServer& host, std::function<Json(const std::string& pics)> text) {
        // The path has to match the "proj" and "promo.json" that startWithCatalogue writes into
        // the RemoteSetup component. `host` is captured by reference and must outlive its
        // requests; `text` is copied.
        host.handle("/proj/raw/promo.json",
                    [&host, text](const httplib::Request&, httplib::Response& r) {
                        r.set_content(text(host.base() + "pics/").dump(), "application/json");
                    });
    }

    // The start-up scene's services: the ad settings record, the remote loader with one
    // catalogue text from `base`, and the dealer.
    void startWithCatalogue(const std::string& base, const Json& sceneDealer = Json::object()) {
        engine::CurlHttpConfig config;
        // Bounds each transfer to 2 s, so that a stalled one ends as a failure and does not hold
        // up the pictures behind it.
        config.limits.totalTimeoutSeconds = 2.0;
        engine::installCurlHttp(eng(), config);
        services::installRemote(eng(), base);
        services::installPromotion(eng());
        // Within this function `dealer` is the JSON record and hides the method of the same name.
        // The test's fields come first and the type is added to them, so a test can preset any
        // field, such as accumulatedFrequency.
        Json dealer = sceneDealer;
        dealer["type"] = "OfflineAdDealer";
        const Json scene = {
            {"objects",
             {{{"id", "ads"}, {"name", "Ads"}, {"components", {{{"type", "AdsDataManager"}}}}},
              {{"id", "promo"}, {"name", "Promo"}, {"components", {dealer}}},
              {{"id", "remote"},
               {"name", "Remote"},
               {"components",
                {{{"type", "RemoteSetup"},
                  {"gist_Project_ID", "proj"},
                  {"stringsRetirvialData",
                   {{{"remoteData", 0}, {"gist_File_Name", "promo.json"}, {"data", ""}}}}}}}}}}};
        // A failure here returns from this helper only and the test goes on, which is one reason
        // why waitPictures checks Instance before using it.
        ASSERT_TRUE(loadSceneJson(scene.dump()));
    }
    // picturesDone means that each picture was dealt with, not that it arrived: it also becomes
    // true when downloads fail, so tests look at adLoaded separately.
    bool waitPictures() {
        return testing_support::runUntilAnswered(eng(), [] {
            return OfflineAdDealer::Instance && OfflineAdDealer::Instance->picturesDone;
        });
    }
    // Dereferences the singleton unchecked, so it may be called only once a scene with a dealer is
    // loaded.
    OfflineAdDealer& dealer() { return *OfflineAdDealer::Instance; }
    // at() throws on a wrong index, which fails the test where plain indexing would read past the
    // end.
    const services::OfflineAdsData& pic(size_t g, size_t p) {
        return dealer().cross_Promotion_Data.at(g).GameAdsData.at(p);
    }
    // The flag lives in the ad settings record and not in the dealer, so the scene needs its "Ads"
    // object as well.
    bool interReady() { return AdsDataManager::Instance->if_Any_Cross_Promo_Inter_Loaded; }
};

// Five pictures in three games, each with its own outcome: a good icon, a 404, one too wide, one
// that is no image, and a good interstitial at the very end to prove that the three failures
// before it stopped nothing.
TEST_F(PromoTest, PicturesComeOneByOneAfterTheTextAndEveryFailureLeavesThePictureEmpty) {
    LocalServer& host = serve();
    serveCatalogue(host, [](const std::string& pics) {
        // The key is spelt exactly like the dealer's field; a corrected spelling on one side alone
        // would lose the value that is checked below.
        return Json{{"corssPrmotionFrequencyOnFail", 40},
                    {"cross_Promotion_Data",
                     {game("com.maker.racer", 50,
                           {picture(Cross_Promo_Ad_Type::Icon, pics + "icon.png"),
                            picture(Cross_Promo_Ad_Type::InterAd, pics + "missing.png")}),
                      game("com.maker.truck", 30,
                           {picture(Cross_Promo_Ad_Type::Icon, pics + "huge.png"),
                            picture(Cross_Promo_Ad_Type::Banner, pics + "garbage.png")}),
                      game("com.maker.boat", 20,
                           {picture(Cross_Promo_Ad_Type::InterAd, pics + "inter.png")})}}};
    });
    // Width and height differ so that swapping them would show in the checks below.
    servePicture(host, "icon.png", png(64, 32));
    host.text("/pics/missing.png", "gone", 404);
    // One pixel past the width bound and only one pixel high: it breaks the limit by the smallest
    // step while the file stays tiny.
    servePicture(host, "huge.png", png(OfflineAdDealer::kPictureBounds.maxWidth + 1, 1));
    // Arrives with status 200 and an image content type, so neither the status nor the header
    // gives it away.
    servePicture(host, "garbage.png", "<html>not a picture</html>");
    servePicture(host, "inter.png", png(16, 9));
    host.start();
    // The scene's weights stand until start-up recomputes them from the remote catalogue.
    startWithCatalogue(host.base(), {{"accumulatedFrequency", 7}});
    ASSERT_TRUE(waitPictures());

    std::vector<std::string> paths;
    for (const auto& seen : host.seen())
        paths.push_back(seen.path);
    // Comparing the full list proves three things at once: the text is asked for first, the
    // pictures follow in catalogue order, and a failed one is not asked for again.
    EXPECT_EQ(paths, (std::vector<std::string>{"/proj/raw/promo.json", "/pics/icon.png",
                                               "/pics/missing.png", "/pics/huge.png",
                                               "/pics/garbage.png", "/pics/inter.png"}));
    // Fatal, because the next lines dereference the texture.
    ASSERT_TRUE(pic(0, 0).adTexture);
    EXPECT_EQ(pic(0, 0).adTexture->width, 64);
    EXPECT_EQ(pic(0, 0).adTexture->height, 32);
    EXPECT_TRUE(pic(0, 0).adLoaded);
    // In order: the 404, the oversized picture and the one that does not decode.
    for (auto [g, p] : {std::pair{0, 1}, {1, 0}, {1, 1}}) {
        EXPECT_FALSE(pic(g, p).adTexture) << g << "," << p;
        EXPECT_FALSE(pic(g, p).adLoaded) << g << "," << p;
    }
    EXPECT_TRUE(logs().contains("missing.png: HTTP 404"));
    EXPECT_TRUE(logs().contains("huge.png: picture of 2049x1 exceeds the bound of 2048x2048"));
    EXPECT_TRUE(logs().contains("garbage.png: not a picture"));
    // The failed interstitial picture of one game does not matter once another's arrived.
    EXPECT_TRUE(interReady());
    EXPECT_FLOAT_EQ(dealer().corssPrmotionFrequencyOnFail, 40.0f);
    // 50 + 30 + 20 = 100 replaces the 7 that the scene had set; adding to the old value would give
    // 107.
    EXPECT_FLOAT_EQ(dealer().accumulatedFrequency, 100.0f);
    // Each game holds the running total up to and including itself: 50 + 30 = 80 here, and 80 + 20
    // = 100 for the last. The draw compares against these totals.
    EXPECT_DOUBLE_EQ(dealer().cross_Promotion_Data[1].accumulatedChance, 80.0);
    EXPECT_DOUBLE_EQ(dealer().cross_Promotion_Data[2].accumulatedChance, 100.0);
}

// The counterpart of the test above: the only interstitial fails and an icon succeeds, so the flag
// would rise here only if failures or other kinds of picture counted.
TEST_F(PromoTest, AFailedInterstitialPictureNeverRaisesTheReadyFlag) {
    LocalServer& host = serve();
    // Nothing accepts connections on this port, so the download fails without any HTTP status, a
    // different path from the 404.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testing_support::refusedPort()) + "/inter.png";
    serveCatalogue(host, [refused](const std::string& pics) {
        return Json{{"cross_Promotion_Data",
                     {game("com.maker.racer", 100,
                           {picture(Cross_Promo_Ad_Type::InterAd, refused),
                            picture(Cross_Promo_Ad_Type::Icon, pics + "icon.png")})}}};
    });
    servePicture(host, "icon.png", png(8, 8));
    host.start();
    startWithCatalogue(host.base());
    ASSERT_TRUE(waitPictures());
    // The icon comes after the refused picture, so its arrival shows that the dealer had finished
    // with the failure before the flag is read.
    EXPECT_TRUE(pic(0, 1).adLoaded);
    EXPECT_FALSE(pic(0, 0).adLoaded);
    EXPECT_FALSE(interReady());
    // Only the start of the message is compared, as the rest is the reason for the failed
    // connection.
    EXPECT_TRUE(logs().contains("cross-promotion picture " + refused + ": "));
}

TEST_F(PromoTest, AnAddressThatStaysEmptyIsSkippedSoLaterPicturesAndTheWeightsStillCome) {
    LocalServer& host = serve();
    serveCatalogue(host, [](const std::string& pics) {
        // The empty address comes first, so that a dealer stuck on it would never reach the second
        // game.
        return Json{{"cross_Promotion_Data",
                     {game("com.maker.racer", 60, {picture(Cross_Promo_Ad_Type::Icon, "")}),
                      game("com.maker.truck", 40,
                           {picture(Cross_Promo_Ad_Type::InterAd, pics + "inter.png")})}}};
    });
    servePicture(host, "inter.png", png(8, 8));
    host.start();
    startWithCatalogue(host.base());
    ASSERT_TRUE(waitPictures());
    // A lower bound only: the dealer must give an address its full waiting time before skipping
    // it, since one could still be filled in.
    EXPECT_GE(eng().time().realtimeSinceStartup, OfflineAdDealer::kAddressWaitRealSeconds);
    EXPECT_TRUE(logs().contains("cross-promotion picture 0 of game 0 has no address after 5 s"));
    EXPECT_TRUE(pic(1, 0).adLoaded);
    EXPECT_TRUE(interReady());
    // 60 + 40 = 100: a game without a picture still counts in the weights.
    EXPECT_FLOAT_EQ(dealer().accumulatedFrequency, 100.0f);
}

// ---- the draw, panels and links, on a catalogue set in the scene -----------------------------

class PromoSceneTest : public testing_support::EngineTest {
protected:
    PromoSceneTest() {
        RemoteSetup::isValuesFetched = true;  // no remote loader: start-up goes straight on
    }
    // Puts the static flag back, so that a later test in the same process does not start as if its
    // remote values had already come.
    ~PromoSceneTest() override { RemoteSetup::isValuesFetched = false; }

    // A dealer with `games` and, when `slots` > 0, an inactive panel of that many Icon slots.
    void load(const Json& games, int slots = 0, Json extra = Json::array()) {
        // Registered here and not in the constructor, because some tests call load() again after
        // restartEngine().
        services::registerAdPlacementTypes(eng().registry());
        services::registerPromotionTypes(eng().registry());
        // The slots carry no Button; the slot component has to add one when it has a link to open.
        // Their panel starts inactive, so nothing is drawn before the test has placed its
        // textures.
        Json panelSlots = Json::array();
        for (int i = 0; i < slots; ++i)
            panelSlots.push_back({{"id", "slot" + std::to_string(i)},
                                  {"name", "Slot" + std::to_string(i)},
                                  {"components",
                                   {{{"type", "RectTransform"}},
                                    {{"type", "RawImage"}},
                                    {{"type", "OfflineAdOnOffController"}, {"whichAd", 0}}}}});
        Json objects = {
            {{"id", "promo"},
             {"name", "Promo"},
             {"components", {{{"type", "OfflineAdDealer"}, {"cross_Promotion_Data", games}}}}},
            {{"id", "panel"},
             {"name", "Panel"},
             {"active", false},
             {"components", {{{"type", "RectTransform"}}, {{"type", "OfflineAdsManager"}}}},
             {"children", panelSlots}}};
        for (const Json& o : extra)
            objects.push_back(o);
        ASSERT_TRUE(loadSceneJson(Json{{"objects", objects}}.dump()));
        // Without a network every download fails in the frame after it was asked for.
        for (int frame = 0; frame < 1000 && !dealer().picturesDone; ++frame)
            eng().runFrame();
        // The loop above gives up after 1000 frames, so a dealer that never finishes fails here
        // and does not hang the run.
        ASSERT_TRUE(dealer().picturesDone);
        // A fixed seed makes the draws repeatable. It belongs to this dealer, so each load() has
        // to set it again.
        dealer().seedRandom(11);
    }
    OfflineAdDealer& dealer() { return *OfflineAdDealer::Instance; }
    // Inactive objects must be found too, as the panel starts hidden and slots hide themselves.
    // The result is dereferenced unchecked, so the name has to exist in the scene.
    engine::SceneObject& find(const char* name) { return *world().findIncludingInactive(name); }
    engine::RawImage& view(int i) {
        return *find(("Slot" + std::to_string(i)).c_str()).getComponent<engine::RawImage>();
    }
    // Gives the dealer's first picture of game `g` a texture, as a download would.
    engine::Texture& arrive(size_t g) {
        // Only adTexture is set; adLoaded stays as the failed download left it.
        engine::Texture& t = eng().assets().createTexture("pic" + std::to_string(g), 4, 4);
        dealer().cross_Promotion_Data.at(g).GameAdsData.at(0).adTexture = &t;
        return t;
    }
    // The list grows over the whole test and is never cleared, so checks after the first opening
    // compare the total and not the latest click.
    const std::vector<std::string>& opened() { return eng().app().openedUrls(); }
};

// Names the games com.maker.game0, game1 and so on in the order of the weights, so an index from a
// draw matches the number in targetLink.
Json weighted(std::initializer_list<float> weights) {
    Json list = Json::array();
    int i = 0;
    for (float w : weights)
        list.push_back(game("com.maker.game" + std::to_string(i++), w,
                            {picture(Cross_Promo_Ad_Type::Icon, kOffline)}));
    return list;
}

TEST_F(PromoSceneTest, DrawsFollowTheWeightsAndBoundariesGoToTheEarlierGame) {
    load(weighted({50, 30, 20}));
    // Running totals are 50, 80 and 100, and the first total not below the draw wins: 50.0 gives
    // game 0, 50.001 game 1. A draw beyond the last total, such as 150, falls back to game 0,
    // unlike Utilities::gameForDraw, which gives the last game.
    const std::pair<double, int> draws[] = {{0.0, 0},   {50.0, 0},  {50.001, 1}, {80.0, 1},
                                            {80.01, 2}, {100.0, 2}, {150.0, 0}};
    for (const auto& [r, index] : draws)
        EXPECT_EQ(dealer().indexForDraw(r), index) << r;

    std::map<int, int> counts;
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        ++counts[dealer().GetRandomAd()];
    // With 100000 draws the share of an even chance strays by about 0.0016, so 0.01 leaves ample
    // room yet still catches wrong weights.
    EXPECT_NEAR(counts[0] / double(n), 0.5, 0.01);
    EXPECT_NEAR(counts[1] / double(n), 0.3, 0.01);
    EXPECT_NEAR(counts[2] / double(n), 0.2, 0.01);

    restartEngine();
    // With a total of 0 the first running total already covers a draw of 0, so the answer is
    // steadily game 0.
    load(weighted({0, 0}));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(dealer().GetRandomAd(), 0);
    restartEngine();
    load(Json::array());
    // For an empty catalogue 0 is no valid index; a caller has to check for games before using it.
    EXPECT_EQ(dealer().GetRandomAd(), 0);
}

TEST_F(PromoSceneTest, EachShowingDrawsAnewAndSlotsWithoutAPictureHide) {
    load(weighted({50, 50}), 3);
    arrive(0);  // game 1's picture never came
    engine::SceneObject& panel = find("Panel");
    auto* manager = panel.getComponent<services::OfflineAdsManager>();
    bool sawBothGames = false, sawRepeat = false;
    for (int showing = 0; showing < 20; ++showing) {
        panel.setActive(true);
        // `auto` makes a copy, so the names stay usable whatever the manager does to its own list
        // when the panel hides.
        const auto drawn = manager->drawnGames();
        ASSERT_EQ(drawn.size(), 3u);
        eng().runFor(0.2);  // past the check
        std::set<std::string> names;
        for (int i = 0; i < 3; ++i) {
            // Only game 0 was given a texture, so the name alone tells whether the slot should
            // remain visible.
            const bool hasPicture = drawn[i].targetLink == "com.maker.game0";
            names.insert(drawn[i].targetLink);
            EXPECT_EQ(view(i).enabled(), hasPicture);
            EXPECT_EQ(view(i).object().activeSelf(), hasPicture);
        }
        // Two names mean that both games appeared within one showing, which a single draw shared
        // by all slots could not produce.
        sawBothGames |= names.size() == 2;
        sawRepeat |= names.size() < 3;
        panel.setActive(false);
        EXPECT_TRUE(manager->drawnGames().empty());
        // A slot without a picture switched its own object off, and showing the panel does not
        // undo that, so the test turns each back on before the next round.
        for (int i = 0; i < 3; ++i)
            view(i).object().setActive(true);
    }
    EXPECT_TRUE(sawBothGames);
    EXPECT_TRUE(sawRepeat);
}

TEST_F(PromoSceneTest, ASlotWhoseGameHasNoPictureOfItsKindKeepsItsView) {
    Json banner = Json::array(
        {game("com.maker.racer", 100, {picture(Cross_Promo_Ad_Type::Banner, kOffline)})});
    load(banner, 1);
    // Disabled beforehand so that a slot which wrongly enabled its view would be noticed; with the
    // default state nothing could be told.
    view(0).setEnabled(false);
    find("Panel").setActive(true);
    eng().runFor(0.2);
    EXPECT_FALSE(view(0).enabled());
    EXPECT_FALSE(view(0).object().activeSelf());
    // With no picture of its kind the slot has no link to offer, so no button may be added.
    EXPECT_FALSE(view(0).object().getComponent<engine::Button>());
}

TEST_F(PromoSceneTest, APictureSlotOpensTheStorePageReferredByTheCompany) {
    load(
        Json::array({game("com.maker.racer", 100, {picture(Cross_Promo_Ad_Type::Icon, kOffline)})}),
        1);
    // The texture must be in place before the panel is shown: the slot takes it during activation,
    // and the check below runs without a frame in between.
    engine::Texture& texture = arrive(0);
    find("Panel").setActive(true);
    EXPECT_EQ(view(0).texture, &texture);
    auto* button = view(0).object().getComponent<engine::Button>();
    ASSERT_TRUE(button);
    button->click();
    // Showing again replaces the click rather than adding a second one.
    find("Panel").setActive(false);
    find("Panel").setActive(true);
    // The pointer from the first showing is used again on purpose. One click before and one after
    // give exactly two openings; a second handler on the same button would give three.
    button->click();
    EXPECT_EQ(opened(),
              std::vector<std::string>(
                  2, std::string(kPrefix) + "com.maker.racer&referrer=utm_source=CurbsideGames"));
}

TEST(StoreLink, IsThePrefixThePackageAndTheReferrerWithoutWhiteSpace) {
    // White space goes from the inside of the name as well as its ends, while the digit and
    // underscore in the package are kept.
    EXPECT_EQ(services::promo::storeLink("com.maker.racer_2", " Curbside\tGames \n"),
              std::string(kPrefix) + "com.maker.racer_2&referrer=utm_source=CurbsideGames");
    // A single word without a dot is accepted as a package too.
    EXPECT_EQ(services::promo::storeLink("Racer", "Curbside"),
              std::string(kPrefix) + "Racer&referrer=utm_source=Curbside");
    // Anything but a plain package name could change which page opens or what it is told.
    for (const char* refused : {"", "com.maker&id=evil", "com.maker#top", "com/maker", "com maker",
                                "com.maker?x=1", "c\xc3\xb3m.maker", "com.maker\n"})
        EXPECT_FALSE(services::promo::storeLink(refused, "Curbside")) << refused;
}

TEST_F(PromoSceneTest, ABoardOpensItsStorePageReferredByTheProductWhenPressed) {
    // A press finds a board through its BoxCollider, so this scene needs physics, which the other
    // tests here do without.
    engine::installPhysics(eng());
    const Json camera = {{"id", "cam"},
                         {"name", "Camera"},
                         {"position", {0, 0, -10}},
                         {"components", {{{"type", "Camera"}}}}};
    const auto board = [](const char* name, float x, const char* package) {
        return Json{{"id", name},
                    {"name", name},
                    {"position", {x, 0, 0}},
                    {"components",
                     {{{"type", "BoxCollider"}, {"size", {4, 3, 0.2}}},
                      {{"type", "Three_D_Ads_Offline"}, {"packageName", package}}}}};
    };
    // A user-interface panel over the middle of the screen, shown when asked for.
    const Json cover = {
        {"id", "ui"},
        {"name", "UI"},
        {"components",
         {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}, {{"type", "EventSystem"}}}},
        {"children",
         {{{"id", "cover"},
           {"name", "Cover"},
           {"active", false},
           {"components",
            {{{"type", "RectTransform"}, {"sizeDelta", {400, 400}}}, {{"type", "Image"}}}}}}}};
    // The boards are 4 units wide at x = 0 and x = 12, covering -2 to 2 and 10 to 14, so a press
    // straight ahead of the camera can meet only one of them.
    load(Json::array(), 0,
         {camera, cover, board("Board", 0, "com.maker.racer"), board("Evil", 12, "com.maker&x=1")});
    const engine::Vec2 centre = eng().input().screenSize() * 0.5f;
    keys().click(centre + engine::Vec2(300.0f, 0.0f));  // beside the board
    eng().runFrames(2);
    EXPECT_TRUE(opened().empty());
    keys().click(centre);
    eng().runFrames(2);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], std::string(kPrefix) + "com.maker.racer&referrer=utm_source=Curbside");

    // A press that lands on the user interface is the interface's, not the board's.
    find("Cover").setActive(true);
    keys().click(centre);
    eng().runFrames(2);
    EXPECT_EQ(opened().size(), 1u);
    // Has to be hidden again, or it would swallow the last press and the unchanged count would say
    // nothing about the package.
    find("Cover").setActive(false);

    find("Board").setActive(false);
    // Moves the camera straight in front of the second board. The '&' in its package makes the
    // link refused: the count stays at 1 and the log names the identifier.
    find("Camera").setPosition({12, 0, -10});
    keys().click(centre);
    eng().runFrames(2);
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_TRUE(logs().contains("refused package identifier 'com.maker&x=1'"));
}

}  // namespace

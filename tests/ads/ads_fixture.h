// ads_fixture — an engine with the remote configuration and the local ad network (no latency
// unless a test asks for it), and a small scene holding the ad settings record, the ad service
// with its banner backgrounds, and a RemoteSetup for test mode.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "sdk/ads/ad_network.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"
#include "services/ads/ads_install.h"
#include "services/remote/RemoteSetup.h"
#include "services/remote/remote_targets.h"
#include "support/engine_fixture.h"

namespace ads_test {

inline constexpr const char* kTestIdentifier = "com.DefaultCompany.HelloWorld";

// The record's scene values: every unit set, margins, no format on.
inline nlohmann::json baseRecord() {
    return {{"type", "AdsDataManager"},
            {"smallBannerID", "ca-app-pub-1111/ 01"},
            {"mediumBannerID", "ca-app-pub-1111/02"},
            {"largeBannerID", "ca-app-pub-1111/03"},
            {"adaptiveBannerID", "ca-app-pub-1111/04"},
            {"interstitialID", " ca-app-pub-1111/05 "},
            {"AppOpenAdID", "ca-app-pub-1111/06"},
            {"rewardedVideoID", "ca-app-pub-1111/0 7"},
            {"rewardedInterstitialID", "ca-app-pub-1111/08"},
            {"safetyMarginForSmallBanners", {10, 4}},
            {"safetyMarginForLargeBanners", {20, 8}}};
}

class AdsTest : public testing_support::EngineTest {
protected:
    AdsTest() { services::AdsDataManager::isAdsInit = false; }

    // Installs everything; `setup.network` latency defaults to none here.
    void install(services::AdsSetup setup = zeroLatency()) {
        services::installRemote(eng(), "http://127.0.0.1:9/");
        services::registerRemoteTypes(eng().registry());
        network_ = &services::installAds(eng(), setup);
        services::registerAdsTypes(eng().registry());
    }

    static services::AdsSetup zeroLatency() {
        services::AdsSetup setup;
        setup.network.minLatency = 0.0;
        setup.network.maxLatency = 0.0;
        return setup;
    }

    // Loads the scene and runs its first frame; `identifier` selects test mode or not.
    // `extra` objects join the scene after the service.
    void start(const nlohmann::json& data, const std::string& identifier = "com.curbside.game",
               bool consent = true, const nlohmann::json& extra = nlohmann::json::array()) {
        eng().app().setIdentifier(identifier);
        eng().settings().setInt("Privacy", consent ? 1 : 0);
        auto panel = [](const char* id) {
            return nlohmann::json{
                {"id", id},
                {"name", id},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {1, 1}}}, {{"type", "Image"}}}}};
        };
        // The large background carries a label, switched off until a layout shows it.
        nlohmann::json largeBackground = panel("bgLarge");
        largeBackground["children"] = {
            {{"id", "largeLabel"},
             {"name", "LargeLabel"},
             {"active", false},
             {"components",
              {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", "Advertisement"}}}}}};
        const nlohmann::json starter = {{"type", "AdsStarter"},
                                        {"BG_For_Small_Banner", "bgSmall"},
                                        {"BG_For_Medium_Banner", "bgMedium"},
                                        {"BG_For_Large_Banner", "bgLarge"},
                                        {"BG_For_Adaptive_Banner", "bgAdaptive"},
                                        {"InterAd", "interAd"},
                                        {"canvas", "adsCanvas"},
                                        {"smallBannerSize", {7, 7}}};
        const nlohmann::json canvas = {
            {"id", "adsCanvas"},
            {"name", "AdsCanvas"},
            {"components", {{{"type", "Canvas"}, {"referenceResolution", {640, 360}}}}},
            {"children",
             {panel("bgSmall"), panel("bgMedium"), largeBackground, panel("bgAdaptive"),
              panel("interAd")}}};
        nlohmann::json scene = {
            {"objects",
             {{{"id", "setup"},
               {"name", "RemoteSetup"},
               {"components", {{{"type", "RemoteSetup"}, {"isControllingLoading", false}}}}},
              {{"id", "ads"},
               {"name", "Ads"},
               {"components", {data, starter}},
               {"children", {canvas}}}}}};
        for (const auto& o : extra)
            scene["objects"].push_back(o);
        ASSERT_TRUE(loadSceneJson(scene.dump()));
        ads()->setLocalClock([this] { return localNow_; });
        eng().runFrame();
    }

    // Frames until `done` holds, at most `seconds` of simulated time.
    bool runUntil(const std::function<bool()>& done, double seconds = 30.0) {
        return eng().runUntil(done, seconds);
    }
    // Lines equal to `text`.
    int lines(std::string_view text) {
        int n = 0;
        for (const auto& line : logs().lines())
            if (line.text == text) ++n;
        return n;
    }
    bool waitFor(std::string_view text, double seconds = 30.0) {
        return runUntil([&] { return lines(text) > 0; }, seconds);
    }

    services::AdsStarter* ads() { return services::AdsStarter::Instance; }
    services::AdsDataManager* data() { return services::AdsDataManager::Instance; }
    sdk::ads::AdNetwork& network() { return *network_; }

    sdk::ads::AdNetwork* network_ = nullptr;
    std::chrono::system_clock::time_point localNow_ =
        std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
};

// The record with exactly these flags set.
inline nlohmann::json withFlags(std::initializer_list<const char*> flags) {
    nlohmann::json data = baseRecord();
    for (const char* f : flags)
        data[f] = true;
    return data;
}

}  // namespace ads_test

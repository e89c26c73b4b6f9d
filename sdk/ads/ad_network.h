// ad_network — the local ad network that stands in for the mobile ad SDK.
//
// Owns: initialisation (with an adapter-status map), the request configuration, the fill and
// latency rules, the delivery thread on which every notification arrives, the application
// state notifier, the ad inspector, the run-on-main-thread operation and the ad on screen.
// Ad objects (banner_view.h, full_screen_ad.h and its four formats) are made against it.
// Depends on: engine systems, time, log and application; ad_screen.h for windowed drawing.
//
// Time: the network keeps its own clock, advanced each frame by the engine's real (unscaled)
// frame time, so a headless run with the simulated clock answers after the same number of
// frames every time. Notifications run on the network's own thread, but only inside the
// frame's hand-off: the main thread waits in `update` while the thread delivers what is due,
// so a delivery never races the main thread and the order is fixed.
// Filling: the published test unit identifiers always fill; other identifiers fill with the
// fill setting's chance (a no-fill is a load failure with a message, as real networks give).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_system.h"
#include "sdk/ads/ad_types.h"

namespace engine {
class Engine;
}

namespace sdk::ads {

class AdScreen;
class BannerView;
class FullScreenAd;

struct NetworkSettings {
    int fillPercent = 100;             // chance that a production unit fills, 0..100
    double minLatency = 0.3;           // seconds from a load to its answer
    double maxLatency = 2.0;           // seconds
    uint32_t seed = 1;                 // latency and fill draws
    bool failInitialization = false;   // initialisation ends without a status
    double interstitialSeconds = 5.0;  // a headless viewer watches this long
    double rewardedSeconds = 15.0;     // also the countdown before a reward is earned
    double appOpenSeconds = 4.0;
};

class AdNetwork : public engine::EngineSystem {
public:
    using InitCallback = std::function<void(const InitializationStatus*)>;
    using AppStateCallback = std::function<void(AppState)>;
    using InspectorCallback = std::function<void(const AdError*)>;

    AdNetwork(engine::Engine& engine, NetworkSettings settings);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Advances the network's clock by the frame's real time and delivers what is due.
    void update(double dt) override;

    // ---- the SDK's surface (main thread) ----
    void setRequestConfiguration(RequestConfiguration configuration);
    const RequestConfiguration& requestConfiguration() const { return configuration_; }
    // Starts the adapters; `done` comes on the network's thread after a latency.
    void initialize(InitCallback done);
    bool initialized() const { return initialized_; }
    // `action` runs on the main thread at the start of a later frame.
    void runOnMainThread(std::function<void()> action);
    int subscribeAppState(AppStateCallback callback);
    void unsubscribeAppState(int id);
    void openAdInspector(InspectorCallback done);
    bool inspectorOpen() const { return inspectorOpen_; }

    // ---- what the ad objects use ----
    // Runs `work` on the network's thread `delay` seconds of network time from now.
    void deliverAfter(double delay, std::function<void()> work);
    double drawLatency();
    // Whether a load of `unitId` fills; the error message when it does not.
    bool fills(const std::string& unitId, std::string& message);
    // Test unit identifiers and requests from a test device get test ads.
    bool servesTestAd(const std::string& unitId) const;
    static bool isPublishedTestUnit(const std::string& unitId);
    AdValue drawPaidValue(bool testAd);
    // The full-screen ad on screen, if any; a second show while one is up fails.
    bool present(const std::shared_ptr<FullScreenAd>& ad, std::string& error);
    void dismissed(const FullScreenAd& ad);
    const std::shared_ptr<FullScreenAd>& onScreen() const { return onScreen_; }
    void addBanner(const std::shared_ptr<BannerView>& banner);
    // Live banners in creation order (destroyed ones are dropped).
    std::vector<std::shared_ptr<BannerView>> banners();
    double now() const { return clock_; }
    const NetworkSettings& settings() const { return settings_; }
    engine::Engine& engine() const { return engine_; }
    AdScreen* screen() const { return screen_.get(); }

    // Tests: delivers everything already due without advancing the clock.
    void settle();

private:
    struct Delivery {
        double due;                  // network time
        uint64_t order;              // ties keep the order of scheduling
        std::function<void()> work;  // runs on the network's thread
    };
    void threadMain();
    void handOff();
    void applicationFocus(bool foreground);

    engine::Engine& engine_;
    NetworkSettings settings_;
    std::mt19937 random_;                 // latency, fill and value draws
    RequestConfiguration configuration_;  // from setRequestConfiguration
    bool initialized_ = false;            // initialisation has been asked for
    bool inspectorOpen_ = false;
    double clock_ = 0.0;  // network seconds, read on both threads in turn
    uint64_t nextOrder_ = 0;
    std::vector<Delivery> pending_;  // guarded by mutex_
    std::vector<std::pair<int, AppStateCallback>> appStateSubscribers_;
    int nextSubscriber_ = 1;
    int focusListener_ = 0;                           // the engine application's focus listener
    std::vector<std::weak_ptr<BannerView>> banners_;  // for drawing
    std::shared_ptr<FullScreenAd> onScreen_;          // the ad being shown
    std::unique_ptr<AdScreen> screen_;                // windowed runs only

    std::mutex mutex_;
    std::condition_variable wake_;  // the thread has a round to deliver, or must stop
    std::condition_variable done_;  // the round is over
    bool roundRequested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk::ads

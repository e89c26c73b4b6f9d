/*
 * Runs a simulated ad service on a private clock, with one worker thread that executes scheduled
 * callbacks. Banner loads, initialisation, focus changes and the inspector put their answers in a
 * pending list through `deliverAfter`. Each `update` moves the clock, wakes the worker and blocks
 * until it has run all that is due, then refreshes the window drawing. Because the two threads
 * take turns, callbacks touch subscribers, flags and the random generator without a lock; the
 * mutex covers the pending list and the round flags. A callback that waits for the main thread
 * would therefore hang both.
 */
#include "sdk/ads/ad_network.h"

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/full_screen_ad.h"

namespace sdk::ads {

namespace {

// The network's published sample units: they always fill, with test ads.
constexpr std::array<const char*, 6> kPublishedTestUnits = {
    "ca-app-pub-3940256099942544/6300978111",  // banner
    "ca-app-pub-3940256099942544/1033173712",  // interstitial
    "ca-app-pub-3940256099942544/5224354917",  // rewarded
    "ca-app-pub-3940256099942544/5354046379",  // rewarded interstitial
    "ca-app-pub-3940256099942544/2247696110",  // native
    "ca-app-pub-3940256099942544/3419835294",  // app open
};

}  // namespace

const char* adapterStateName(AdapterState state) {
    return state == AdapterState::Ready ? "Ready" : "NotReady";
}

const char* appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

// The division is in whole dp: 320 gives 40, raised to 50; 600 gives 75; 1000 gives 125, cut to
// 90.
AdSize AdSize::AnchoredAdaptive(int widthDp) {
    // Anchored banners grow a little with the width, inside the usual 50..90 dp band.
    const int height = std::clamp(widthDp / 8, 50, 90);
    return {Kind::AnchoredAdaptive, widthDp, height};
}

AdNetwork::AdNetwork(engine::Engine& engine, NetworkSettings settings)
    : engine_(engine), settings_(settings), random_(settings.seed) {
    settings_.fillPercent = std::clamp(settings_.fillPercent, 0, 100);
    // The latency distribution needs its lower bound not to exceed its upper one, so a maximum
    // below the minimum is raised to it.
    settings_.maxLatency = std::max(settings_.minLatency, settings_.maxLatency);
    focusListener_ =
        engine_.app().addFocusListener([this](bool foreground) { applicationFocus(foreground); });
    // Started last, so the worker begins with the settings already corrected.
    thread_ = std::thread([this] { threadMain(); });
}

AdNetwork::~AdNetwork() {
    // The listener captures `this`, so it goes first, before the members it reaches are torn down.
    engine_.app().removeFocusListener(focusListener_);
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // condition and going to sleep. Deliveries still pending are dropped, not run.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// The argument is ignored in favour of unscaled time, so slowing or pausing game time does not
// delay ads. Deliveries come before drawing, so the screen shows this frame's results.
void AdNetwork::update(double) {
    clock_ += engine_.time().unscaledDeltaTime;
    handOff();
    // Ads are drawn wherever frames are drawn; a headless viewer watches them to the end.
    if (!screen_ && engine_.system<engine::Renderer>()) screen_ = std::make_unique<AdScreen>(*this);
    if (screen_) screen_->update();
}

void AdNetwork::settle() {
    handOff();
}

void AdNetwork::handOff() {
    std::unique_lock lock(mutex_);
    // With nothing due, the frame skips the thread switch. A delivery due exactly at the current
    // clock counts as due.
    const bool anyDue = std::any_of(pending_.begin(), pending_.end(),
                                    [this](const Delivery& d) { return d.due <= clock_; });
    if (!anyDue) return;
    roundRequested_ = true;
    wake_.notify_all();
    // Waiting releases the mutex, which the worker needs to start the round. Calling this from
    // inside a delivery with more work due would make the worker wait for itself.
    done_.wait(lock, [this] { return !roundRequested_; });
}

void AdNetwork::threadMain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return roundRequested_ || stopping_; });
        if (stopping_) return;
        // Deliver in due order; work may schedule more, which is delivered too once due.
        for (;;) {
            // The search restarts after each delivery because the work may have added entries.
            // With dues 1.2, 0.9 and 0.9, the two at 0.9 run first, in scheduling order.
            auto next = std::min_element(
                pending_.begin(), pending_.end(), [](const Delivery& a, const Delivery& b) {
                    return a.due < b.due || (a.due == b.due && a.order < b.order);
                });
            if (next == pending_.end() || next->due > clock_) break;
            // The work is moved out and its entry erased before unlocking, since a nested
            // `deliverAfter` may reallocate the list and invalidate `next`.
            std::function<void()> work = std::move(next->work);
            pending_.erase(next);
            // The mutex is not recursive, so work that calls `deliverAfter` would deadlock if it
            // were still held.
            lock.unlock();
            work();
            lock.lock();
        }
        // Cleared only once nothing due remains. The clock stands still during a round, so work
        // that kept rescheduling itself with zero delay would stop the round from ending.
        roundRequested_ = false;
        done_.notify_all();
    }
}

void AdNetwork::deliverAfter(double delay, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as zero, so nothing is scheduled in the past, ahead of work already
    // due.
    pending_.push_back({clock_ + std::max(0.0, delay), nextOrder_++, std::move(work)});
}

// Latency, fill and paid values draw from one generator, so adding or reordering a draw changes
// every later result for the same seed.
double AdNetwork::drawLatency() {
    std::uniform_real_distribution<double> latency(settings_.minLatency, settings_.maxLatency);
    return latency(random_);
}

bool AdNetwork::isPublishedTestUnit(const std::string& unitId) {
    return std::find(kPublishedTestUnits.begin(), kPublishedTestUnits.end(), unitId) !=
           kPublishedTestUnits.end();
}

// Listing this device makes every unit a test ad. It affects the mark and the paid value, not
// whether a load fills.
bool AdNetwork::servesTestAd(const std::string& unitId) const {
    const auto& devices = configuration_.testDeviceIds;
    return isPublishedTestUnit(unitId) ||
           std::find(devices.begin(), devices.end(), kThisDeviceId) != devices.end();
}

// Malformed identifiers fail before any draw, and published units succeed without one. `message`
// is written only on failure.
bool AdNetwork::fills(const std::string& unitId, std::string& message) {
    if (unitId.empty() || unitId.find(' ') != std::string::npos ||
        unitId.rfind("ca-app-pub-", 0) != 0) {
        message = "Invalid ad unit ID: '" + unitId + "'";
        return false;
    }
    if (isPublishedTestUnit(unitId)) return true;
    std::uniform_int_distribution<int> percent(0, 99);
    // The draw is 0..99, so a setting of 30 accepts 0..29, 0 refuses all and 100 accepts all.
    if (percent(random_) < settings_.fillPercent) return true;
    message = "No fill.";
    return false;
}

AdValue AdNetwork::drawPaidValue(bool testAd) {
    if (testAd) return {"USD", 0};  // test impressions earn nothing
    // In micros, the range is 0.0005 to 0.025 dollars per impression.
    std::uniform_int_distribution<int64_t> micros(500, 25000);
    return {"USD", micros(random_)};
}

// Replaces the whole configuration: test devices left out of the new one are forgotten.
void AdNetwork::setRequestConfiguration(RequestConfiguration configuration) {
    configuration_ = std::move(configuration);
}

void AdNetwork::initialize(InitCallback done) {
    const bool first = !initialized_;
    // Set when asked, not when answered, so `initialized()` is true before `done` runs, even if
    // the answer will be a failure.
    initialized_ = true;
    const bool fail = settings_.failInitialization;
    deliverAfter(drawLatency(), [done = std::move(done), fail, first] {
        if (!done) return;
        if (fail) {
            done(nullptr);
            return;
        }
        InitializationStatus status;
        status.adapterStatusMap["LocalAdNetwork"] = {AdapterState::Ready, "Ready to serve."};
        status.adapterStatusMap["LocalMediation"] = {
            AdapterState::Ready, first ? "Initialized." : "Already initialized."};
        // The status is a local of this delivery, so the callback must copy what it wants to keep.
        done(&status);
    });
}

void AdNetwork::runOnMainThread(std::function<void()> action) {
    engine_.post(std::move(action));
}

int AdNetwork::subscribeAppState(AppStateCallback callback) {
    // Identifiers count up from 1 and are not reused, so a late delivery cannot reach a newer
    // subscriber by mistake.
    appStateSubscribers_.emplace_back(nextSubscriber_, std::move(callback));
    return nextSubscriber_++;
}

void AdNetwork::unsubscribeAppState(int id) {
    std::erase_if(appStateSubscribers_, [id](const auto& s) { return s.first == id; });
}

void AdNetwork::applicationFocus(bool foreground) {
    const AppState state = foreground ? AppState::Foreground : AppState::Background;
    // Each subscriber gets its own delivery with the state at the time of the change, so a quick
    // background and foreground pair arrives as two calls in order.
    for (const auto& [id, callback] : appStateSubscribers_) {
        // A subscriber removed before the delivery no longer hears it.
        deliverAfter(0.0, [this, id = id, state] {
            for (const auto& [liveId, live] : appStateSubscribers_)
                if (liveId == id && live) live(state);
        });
    }
}

void AdNetwork::openAdInspector(InspectorCallback done) {
    const bool ready = initialized_;
    if (ready) inspectorOpen_ = true;
    deliverAfter(drawLatency(), [done = std::move(done), ready] {
        if (!done) return;
        if (ready) {
            done(nullptr);
        } else {
            const AdError error{"Ad inspector cannot open before initialization."};
            done(&error);
        }
    });
}

bool AdNetwork::present(const std::shared_ptr<FullScreenAd>& ad, std::string& error) {
    if (onScreen_) {
        error = "Another full-screen ad is already showing.";
        return false;
    }
    // The network shares ownership from here until `dismissed`, so the ad outlives a caller that
    // drops its own reference.
    onScreen_ = ad;
    if (!screen_) {
        // Nobody closes it headless: the viewer watches to the end.
        std::weak_ptr<FullScreenAd> weak = ad;
        // The weak pointer keeps the timer from prolonging the ad's life, and the comparison
        // ignores an ad already dismissed. Finishing is posted to the main thread because this
        // runs on the worker.
        deliverAfter(ad->durationSeconds(), [this, weak] {
            if (auto shown = weak.lock(); shown && onScreen_ == shown) {
                engine_.post([weak] {
                    if (auto still = weak.lock()) still->finish(true);
                });
            }
        });
    }
    return true;
}

void AdNetwork::dismissed(const FullScreenAd& ad) {
    // Compares identity, so an ad that is not the one on screen cannot free the slot.
    if (onScreen_.get() == &ad) onScreen_.reset();
}

void AdNetwork::addBanner(const std::shared_ptr<BannerView>& banner) {
    std::erase_if(banners_, [](const auto& b) { return b.expired(); });
    banners_.push_back(banner);
}

// Shared pointers are returned so that the banners stay alive while the caller walks the list.
std::vector<std::shared_ptr<BannerView>> AdNetwork::banners() {
    std::vector<std::shared_ptr<BannerView>> live;
    for (const auto& weak : banners_)
        if (auto b = weak.lock(); b && !b->destroyed()) live.push_back(b);
    return live;
}

}  // namespace sdk::ads

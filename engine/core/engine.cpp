/*
 * Builds the services in dependency order and advances them one frame at a time on the clock's
 * step. Each frame sets the shared Time first, then runs posted work, input, fixed steps, updates,
 * delayed calls, late updates, audio and rendering. Object destruction and a pending scene load
 * come last, after the frame's callbacks have run. The runFrames, runFor and runUntil loops repeat
 * that frame and stop early once quitting is requested.
 */
#include "engine/core/engine.h"

#include <filesystem>

#include "engine/platform/http_unavailable.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      clock_(std::make_unique<SimulatedClock>(config_.frameLength)),
      app_(log_, config_.dataDir),
      settings_(log_),
      assets_(config_.assetDir, log_),
      scheduler_(time_, log_),
      audio_(std::make_unique<AudioSystem>()) {
    log_.setEchoToStderr(config_.echoLogToStderr);
    log_.openFile(app_.dataPath() + "/log.txt");
    if (!config_.identifier.empty()) app_.setIdentifier(config_.identifier);
    app_.setWindowed(config_.windowed);
    settings_.open(app_.dataPath() + "/settings");
    registry_.component<Component>("Component");
    registry_.component<Behaviour>("Behaviour");
    registerEngineTypes(registry_);
    http_ = std::make_unique<UnavailableHttpClient>([this](auto work) { post(std::move(work)); });
    // The delayed calls bind a reference to the world, so the world must exist first.
    world_ = std::make_unique<World>(*this);
    delayed_ = std::make_unique<DelayedCalls>(time_, *world_);
    scenes_ = std::make_unique<SceneManager>(*this);
    scenes_->addUnloadingListener([this] {
        for (auto& s : systems_)
            s->sceneUnloading();
    });
    scenes_->addLoadedListener([this](const SceneEntry&, int) {
        for (auto& s : systems_)
            s->sceneLoaded();
    });
    assets_.loadMaterialFile("materials.json");
    loadInputAxes();
}

void Engine::loadInputAxes() {
    AxisTable axes;
    std::string error;
    if (AxisTable::load(assets_.path(kInputAxesFile), axes, error))
        input_.setAxisTable(std::move(axes));
    else
        log_.error("input axes not defined, keys and pads drive nothing: {0}", error);
}

Engine::~Engine() {
    shutdown();
    // The scene goes first: its components may still talk to the systems while they end.
    world_.reset();
    systems_.clear();
    // Joins any network worker before the main-thread queue it posts to goes.
    http_.reset();
}

// Runs once: after an explicit call, the destructor's own call returns at the flag.
void Engine::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    settings_.flush();
}

void Engine::post(std::function<void()> work) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(work));
}

void Engine::setHttpClient(std::unique_ptr<HttpClient> client) {
    http_ = std::move(client);
}

void Engine::drainMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        // Swapping the queue out lets the work run without the lock. The mutex is not recursive,
        // so work that posts again would otherwise deadlock; what it posts waits for the next
        // frame.
        std::lock_guard lock(postMutex_);
        work.swap(posted_);
    }
    for (auto& w : work)
        w();
}

void Engine::fixedSteps() {
    time_.inFixedStep = true;
    const double gameNow = time_.time;
    // Steps until fixed time catches up with game time; the small tolerance absorbs rounding. With
    // a step of 0.02, game time 0.033 gives one step at 0.02, and 0.050 gives the next at 0.04.
    while (time_.fixedTime + time_.fixedDeltaTime <= gameNow + 1e-9) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.time = time_.fixedTime;  // behaviours see the step's own time
        world_->dispatch(FrameList::FixedUpdate);
        for (auto& s : systems_)
            s->fixedStep(time_.fixedDeltaTime);
        // Components queued for start during this step are started before the next one.
        world_->runStarts();
    }
    // The steps moved the shared time back to their own, so the frame's time is restored for
    // Update.
    time_.time = gameNow;
    time_.inFixedStep = false;
}

void Engine::runFrame() {
    ++time_.frameCount;
    const double real = clock_->advanceFrame();
    time_.unscaledDeltaTime = real;
    time_.realtimeSinceStartup += real;
    // The cap applies before the scale: a real 0.5 s with a maximum of 0.1 and a scale of 2
    // advances the game by 0.2 s.
    time_.deltaTime = std::min(real, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    drainMainThreadQueue();
    input_.beginFrame(real);
    world_->runStarts();
    fixedSteps();
    world_->runStarts();
    world_->dispatch(FrameList::Update);
    scheduler_.resumeDue();
    delayed_->runDue();
    for (auto& s : systems_)
        s->update(time_.deltaTime);
    world_->dispatch(FrameList::LateUpdate);
    audio_->syncSources(*world_);
    audio_->advance(real);
    for (auto& s : systems_)
        s->render();
    scheduler_.resumeEndOfFrame();
    world_->processDestroys();
    if (scenes_->hasPendingLoad()) scenes_->applyPendingLoad();
    settings_.tick(real);
}

void Engine::runFrames(int count) {
    for (int i = 0; i < count && !quitRequested(); ++i)
        runFrame();
}

void Engine::runFor(double seconds) {
    // The tolerance keeps rounding in the summed frame times from costing an extra frame.
    const double end = time_.realtimeSinceStartup + seconds - 1e-9;
    while (time_.realtimeSinceStartup < end && !quitRequested())
        runFrame();
}

bool Engine::runUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = time_.realtimeSinceStartup + maxSeconds;
    // The condition is tested before the time limit, so one that already holds succeeds even with
    // a limit of zero.
    while (!done()) {
        if (time_.realtimeSinceStartup >= end || quitRequested()) return false;
        runFrame();
    }
    return true;
}

}  // namespace engine

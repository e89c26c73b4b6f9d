// engine — the engine instance: owns every service and runs the frame loop.
//
// Owns: registry, log, time and clock, world (scene tree), scheduler, delayed calls, scene
// manager, assets, settings store, application services, HTTP, input, audio, render settings
// and the plug-in systems (physics, navigation, renderer). There is no global engine: components
// reach it through their object's world.
// Depends on: everything in engine/core and engine/platform.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/delayed_calls.h"
#include "engine/core/engine_system.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/asset_locator.h"
#include "engine/platform/http.h"
#include "engine/platform/settings_store.h"
#include "engine/render/render_settings.h"

namespace engine {

struct EngineConfig {
    std::string assetDir = findAssetDir();  // scenes, sounds, materials; empty when none found
    std::optional<std::string> dataDir;     // settings, log, captures; XDG default
    std::string identifier;                 // application identifier; build default
    double frameLength = 1.0 / 60.0;        // simulated clock step
    bool echoLogToStderr = true;            // tests turn this off
    bool windowed = false;                  // real URL opener, wall clock
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Registry& registry() { return registry_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    World& world() { return *world_; }
    Scheduler& scheduler() { return scheduler_; }
    DelayedCalls& delayedCalls() { return *delayed_; }
    SceneManager& scenes() { return *scenes_; }
    Assets& assets() { return assets_; }
    SettingsStore& settings() { return settings_; }
    Application& app() { return app_; }
    Input& input() { return input_; }
    AudioSystem& audio() { return *audio_; }
    RenderSettings& renderSettings() { return renderSettings_; }
    HttpClient& http() { return *http_; }
    const EngineConfig& config() const { return config_; }

    void setClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    Clock& clock() { return *clock_; }

    template <typename T>
    T& addSystem(std::unique_ptr<T> system);
    template <typename T>
    T* system() const;

    // Runs one whole frame in the documented order.
    void runFrame();
    void runFrames(int count);
    // Runs frames until `seconds` of real (clock) time have passed.
    void runFor(double seconds);
    // Runs frames until `done` holds or `maxSeconds` of real time passed; true if it held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    bool quitRequested() const { return app_.quitRequested(); }
    // Flushes the settings store; called on quit and by the destructor.
    void shutdown();

    // Queues work from another thread for the main thread's next frame.
    void post(std::function<void()> work);
    // Replaces the HTTP client (engine/net installs the libcurl one); the old client's running
    // requests are cancelled. Until then every request fails with a connection error.
    void setHttpClient(std::unique_ptr<HttpClient> client);

    // The named input axes' definitions, in the asset folder.
    static constexpr const char* kInputAxesFile = "input_axes.json";

private:
    void loadInputAxes();
    void drainMainThreadQueue();
    void fixedSteps();

    EngineConfig config_;
    Log log_;
    Registry registry_;
    Time time_;
    std::unique_ptr<Clock> clock_;
    Application app_;
    SettingsStore settings_;
    Assets assets_;
    Input input_;
    RenderSettings renderSettings_;
    Scheduler scheduler_;
    std::unique_ptr<AudioSystem> audio_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // in hook order
    std::vector<std::pair<std::type_index, EngineSystem*>> systemIndex_;
    std::unique_ptr<World> world_;
    std::unique_ptr<DelayedCalls> delayed_;
    std::unique_ptr<SceneManager> scenes_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;  // work for the main thread
    std::unique_ptr<HttpClient> http_;           // ends after the scene, before the queue
    bool shutDown_ = false;
};

template <typename T>
T& Engine::addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systemIndex_.emplace_back(typeid(T), &ref);
    systems_.push_back(std::move(system));
    return ref;
}

template <typename T>
T* Engine::system() const {
    for (const auto& [type, sys] : systemIndex_)
        if (type == typeid(T)) return static_cast<T*>(sys);
    return nullptr;
}

// Registers the engine's own component types (UI, audio, animation, rendering models).
void registerEngineTypes(Registry& registry);

}  // namespace engine

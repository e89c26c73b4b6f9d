/*
 * Runs the engine inside a window: open joins window, renderer, input, clock and sound to the
 * engine, step plays one frame, and close takes the parts down again. run repeats step until it
 * returns false and then closes; a caller using step directly must call close itself to learn
 * whether the screenshot was written. The engine is borrowed and has to outlive the runner, since
 * close still uses it. The table at the end offers the same operations to a program that loads
 * this code as a module.
 */
#include "engine/backend/windowed_runner.h"

#include <epoxy/gl.h>

#include <memory>

#include "engine/backend/gl_renderer.h"
#include "engine/backend/window_module.h"
#include "engine/core/engine.h"
#include "engine/render/screen_capture.h"

namespace engine {

WindowedRunner::WindowedRunner(Engine& engine) : engine_(engine) {}

// Does nothing after an earlier close; otherwise a screenshot failure reaches only the log.
WindowedRunner::~WindowedRunner() {
    std::string ignored;
    close(ignored);
}

bool WindowedRunner::open(const WindowOptions& options, std::string& error) {
    if (window_.isOpen()) return true;
    options_ = options;
    // The option can switch full screen on but not off: an app that is already full screen opens
    // that way.
    if (options.fullscreen) engine_.app().setFullscreen(true);
    options_.fullscreen = engine_.app().fullscreen();
    if (!window_.open(options_, error)) return false;
    fullscreen_ = options_.fullscreen;
    // epoxy reports 3.3 as 33, and needs the current context that window_.open has just made.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + window_.glVersion();
        window_.close();
        return false;
    }
    // The engine owns its systems and keeps them; a renderer from an earlier window is reused.
    renderer_ = dynamic_cast<GlRenderer*>(engine_.system<Renderer>());
    if (!renderer_ && engine_.system<Renderer>()) {
        error = "the engine already has a renderer of another kind";
        window_.close();
        return false;
    }
    if (!renderer_)
        renderer_ = static_cast<GlRenderer*>(
            &engine_.addSystem<Renderer>(std::make_unique<GlRenderer>(engine_)));
    if (!renderer_->init(error)) {
        renderer_->release();
        window_.close();
        return false;
    }
    renderer_->setPresent(!options.hidden);
    syncScreenSize();
    input_.setTime(&engine_.time());
    engine_.input().setSource(&input_);
    if (options.fixedFrameTime > 0.0)
        engine_.setClock(std::make_unique<SimulatedClock>(options.fixedFrameTime));
    else
        engine_.setClock(std::make_unique<WallClock>());
    // The result is ignored on purpose, as a run without sound is still a valid run.
    if (options.audio) audioDevice_.open(engine_.audio(), engine_.log());
    engine_.log().info("window: {0}x{1}, OpenGL {2}, vsync {3}",
                       static_cast<int>(window_.drawableSize().x),
                       static_cast<int>(window_.drawableSize().y), window_.glVersion(),
                       window_.vsyncActive() ? "on" : "off");
    frames_ = 0;
    startedAt_ = engine_.time().realtimeSinceStartup;
    closeRequested_ = false;
    sleepTimeout_ = Application::kSystemSleepSetting;
    return true;
}

void WindowedRunner::syncScreenSize() {
    input_.setWindowSize(window_.windowSize(), window_.drawableSize());
    engine_.input().setScreenSize(window_.drawableSize());
}

// Each event also goes on to input_, including those acted on here. F11 only changes the app's
// setting; step then applies it to the window.
void WindowedRunner::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_APP_LOWMEMORY) engine_.app().notifyLowMemory();
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncScreenSize();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                engine_.app().notifyFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                engine_.app().notifyFocus(true);
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0)
            engine_.app().setFullscreen(!engine_.app().fullscreen());
        input_.handleEvent(e);
    }
    syncScreenSize();
}

// At 120 fps the budget is 8.33 ms, so a frame that took 3 ms waits 5 ms, the fraction being cut
// off. Hidden and simulated runs go as fast as they can.
void WindowedRunner::capFrameRate(Uint64 frameStart) const {
    if (options_.hidden || options_.maxFps <= 0 || options_.fixedFrameTime > 0.0) return;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    const double budget = 1.0 / options_.maxFps;
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
}

// Events come before runFrame so the frame sees the newest input. The stop conditions come after
// it, so the frame in which a close is requested is still drawn, and a limit of one frame draws
// exactly one.
bool WindowedRunner::step() {
    if (!window_.isOpen()) return false;
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    pumpEvents();
    engine_.app().watchMemory();
    if (const int sleep = engine_.app().sleepTimeout(); sleep != sleepTimeout_) {
        sleepTimeout_ = sleep;
        sleep == Application::kNeverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    // Comparing with the last applied state catches a change from F11 and from game code alike.
    if (const bool want = engine_.app().fullscreen(); want != fullscreen_) {
        fullscreen_ = want;
        window_.setFullscreen(want);
        syncScreenSize();
    }
    engine_.runFrame();
    if (!options_.hidden) window_.swap();
    capFrameRate(frameStart);
    ++frames_;
    if (closeRequested_ || engine_.quitRequested()) return false;
    if (options_.frames > 0 && frames_ >= static_cast<uint64_t>(options_.frames)) return false;
    // The slack absorbs rounding: ten steps of 0.1 added as doubles fall just short of 1.0 and
    // could cost an extra frame.
    if (options_.seconds > 0.0 &&
        engine_.time().realtimeSinceStartup - startedAt_ >= options_.seconds - 1e-9)
        return false;
    return true;
}

bool WindowedRunner::run(std::string& error) {
    while (step()) {
    }
    return close(error);
}

// The order matters: the screenshot needs the renderer, and the renderer must drop its GL objects
// while the window's context exists. A failed screenshot does not stop the teardown.
bool WindowedRunner::close(std::string& error) {
    if (!window_.isOpen()) return true;
    bool ok = true;
    if (!options_.screenshotPath.empty()) {
        if (saveScreenshot(engine_, options_.screenshotPath, error))
            engine_.log().info("screenshot written to {0}", options_.screenshotPath);
        else {
            engine_.log().error("screenshot '{0}' not written: {1}", options_.screenshotPath,
                                error);
            ok = false;
        }
    }
    engine_.settings().flush();
    // The engine must not keep a pointer to input_, which dies with the runner; a source set by
    // someone else stays.
    if (engine_.input().source() == &input_) engine_.input().setSource(nullptr);
    audioDevice_.close();
    if (renderer_) renderer_->release();
    window_.close();
    return ok;
}

bool runWindowed(Engine& engine, const WindowOptions& options, std::string& error) {
    WindowedRunner runner(engine);
    if (!runner.open(options, error)) return false;
    return runner.run(error);
}

}  // namespace engine

extern "C" const engine::WindowModule* curbside_window_module() {
    static const engine::WindowModule table{
        engine::runWindowed,
        [](engine::Engine& engine, const engine::WindowOptions& options,
           std::string& error) -> engine::WindowedRunner* {
            // A runner that fails to open is deleted here; one that opens belongs to the caller
            // until closeRunner.
            auto runner = std::make_unique<engine::WindowedRunner>(engine);
            return runner->open(options, error) ? runner.release() : nullptr;
        },
        [](engine::WindowedRunner* runner, std::string& error) {
            // Closed explicitly first, because the destructor would discard the result and the
            // error.
            const bool closed = runner->close(error);
            delete runner;
            return closed;
        }};
    return &table;
}

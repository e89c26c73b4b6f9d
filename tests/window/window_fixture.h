// window_fixture — an engine played in a hidden SDL window, with helpers to push synthesised
// SDL input and read back the rendered frame. Skips when no display can be opened. `Base` is
// the engine fixture underneath: a bare engine, or the whole game.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/gl_renderer.h"
#include "engine/backend/windowed_runner.h"
#include "engine/core/asset.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

// While one lives, the leak checker ignores new allocations. Opening and closing a window
// leaves a few one-time allocations inside Mesa and the X libraries whose callers the fast
// unwinder cannot name, so they cannot be suppressed by library; our own objects are all
// owned and freed, and every test runs its frames outside this scope.
class [[maybe_unused]] SystemAllocationsScope {
public:
#if defined(__SANITIZE_ADDRESS__)
    SystemAllocationsScope() {
        __lsan_disable();
    }
    ~SystemAllocationsScope() {
        __lsan_enable();
    }
#endif
};

template <typename Base>
class WindowFixture : public Base {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override {
        runner_ = std::make_unique<engine::WindowedRunner>(this->eng());
        std::string error;
        bool opened = false;
        {
            SystemAllocationsScope scope;
            opened = runner_->open(options(), error);
            // Mesa sets its drawing pipeline up on the first frame of a context.
            if (opened) runner_->step();
        }
        // ./test starts an Xvfb when there is no display, so a missing window is a failure.
        if (!opened) FAIL() << "no window can be opened: " << error;
    }
    void TearDown() override {
        SystemAllocationsScope scope;
        runner_.reset();
    }

    engine::WindowOptions options() const {
        engine::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.audio = false;                // the sound test opens the device itself
        o.fixedFrameTime = 1.0 / 60.0;  // game time independent of how fast Mesa draws
        return o;
    }
    // Runs `n` frames through the window (events, engine frame, draw).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runner_->step();
    }
    engine::Texture capture() {
        engine::Texture t("capture");
        std::string error;
        EXPECT_TRUE(renderer().captureFrame(t, error)) << error;
        return t;
    }
    // Pixel of a frame, x from the left, y from the bottom as the UI counts.
    static engine::Vec4 pixel(const engine::Texture& t, int x, int y) {
        const size_t i = (static_cast<size_t>(t.height - 1 - y) * static_cast<size_t>(t.width) +
                          static_cast<size_t>(x)) *
                         4u;
        return engine::Vec4(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]) / 255.0f;
    }

    // Mean colour of the pixels of a frame inside a screen rectangle (UI pixels).
    static engine::Vec3 meanColour(const engine::Texture& t, const engine::Rect& r) {
        engine::Vec3 sum(0.0f);
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.min.y + r.size.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.min.x + r.size.x); ++x) {
                if (x < 0 || y < 0 || x >= t.width || y >= t.height) continue;
                sum += engine::Vec3(pixel(t, x, y));
                ++n;
            }
        return n ? sum / static_cast<float>(n) : sum;
    }
    // Writes a frame to $CURBSIDE_AD_CAPTURES/NAME when that folder is given, for a person to
    // look at.
    static void keepAdCapture(const engine::Texture& frame, const char* name) {
        const char* dir = std::getenv("CURBSIDE_AD_CAPTURES");
        std::string error;
        if (dir) {
            EXPECT_TRUE(engine::writePng(std::string(dir) + "/" + name, frame, error)) << error;
        }
    }

    // Synthesised input; positions in pixels, origin bottom left.
    void pushMouseMove(engine::Vec2 to, engine::Vec2 by = engine::Vec2(0.0f)) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = runner_->window().id();
        e.motion.x = static_cast<Sint32>(to.x);
        e.motion.y = static_cast<Sint32>(kHeight - to.y);
        e.motion.xrel = static_cast<Sint32>(by.x);
        e.motion.yrel = static_cast<Sint32>(-by.y);
        SDL_PushEvent(&e);
    }
    void pushMouseButton(engine::Vec2 at, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = runner_->window().id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(kHeight - at.y);
        SDL_PushEvent(&e);
    }
    // A full click: move there, press for two frames, release for two.
    void click(engine::Vec2 at) {
        pushMouseMove(at);
        pushMouseButton(at, true);
        step(2);
        pushMouseButton(at, false);
        step(2);
    }
    void pushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = runner_->window().id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }

    engine::GlRenderer& renderer() { return *runner_->renderer(); }
    std::unique_ptr<engine::WindowedRunner> runner_;
};

using WindowTest = WindowFixture<EngineTest>;
using GameWindowTest = WindowFixture<GameTest>;

}  // namespace testing_support

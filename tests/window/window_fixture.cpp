/*
 * Runs an engine in a hidden SDL window, feeds it made-up input and reads its frames back. SetUp
 * must have opened the runner before the other helpers that go through it are used. The push
 * functions only queue events, so a test calls step() afterwards to have them handled, then
 * capture() and pixel() to look at the result. Positions count y from the bottom, while SDL events
 * and stored rows count from the top, so both directions are converted here.
 */
#include "window_fixture.h"

namespace testing_support {

using engine::Vec2;
using engine::Vec4;

engine::WindowOptions WindowTest::options() const {
    engine::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.fixedFrameTime = 1.0 / 60.0;  // game time independent of how fast Mesa draws
    return o;
}

void WindowTest::SetUp() {
    runner_ = std::make_unique<engine::WindowedRunner>(eng());
    std::string error;
    // Skipping in SetUp keeps the test body from running without a window.
    if (!runner_->open(options(), error)) GTEST_SKIP() << "no window can be opened: " << error;
}

void WindowTest::step(int n) {
    for (int i = 0; i < n; ++i)
        runner_->step();
}

engine::Texture WindowTest::capture() {
    engine::Texture t("capture");
    std::string error;
    EXPECT_TRUE(renderer().captureFrame(t, error)) << error;
    return t;
}

// Finds the byte offset of a pixel and scales its channels to 0..1. In a 640 x 360 frame, (0, 0)
// is the first pixel of the last stored row: 359 * 640 * 4 = 919040. Nothing checks the range, so
// x and y must lie inside the frame.
Vec4 WindowTest::pixel(const engine::Texture& t, int x, int y) const {
    const size_t i = (static_cast<size_t>(t.height - 1 - y) * static_cast<size_t>(t.width) +
                      static_cast<size_t>(x)) *
                     4u;
    return Vec4(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]) / 255.0f;
}

void WindowTest::pushMouseMove(Vec2 to, Vec2 by) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = runner_->window().id();
    e.motion.x = static_cast<Sint32>(to.x);
    e.motion.y = static_cast<Sint32>(kHeight - to.y);
    e.motion.xrel = static_cast<Sint32>(by.x);
    // A movement only changes sign; the height offset applies to positions alone.
    e.motion.yrel = static_cast<Sint32>(-by.y);
    SDL_PushEvent(&e);
}

void WindowTest::pushMouseButton(Vec2 at, bool down) {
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

void WindowTest::pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = runner_->window().id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

}  // namespace testing_support

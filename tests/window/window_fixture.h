// window_fixture — a headless-data engine played in a hidden SDL window, with helpers to push
// synthesised SDL input and read back the rendered frame. Skips when no display can be opened.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backend/gl_renderer.h"
#include "engine/backend/windowed_runner.h"
#include "engine/core/asset.h"
#include "support/engine_fixture.h"

namespace testing_support {

class WindowTest : public EngineTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override;
    void TearDown() override { runner_.reset(); }

    engine::WindowOptions options() const;
    // Runs `n` frames through the window (events, engine frame, draw).
    void step(int n = 1);
    engine::Texture capture();
    // Pixel of the last frame, x from the left, y from the bottom as the UI counts.
    engine::Vec4 pixel(const engine::Texture& t, int x, int y) const;

    // Synthesised input; positions in pixels, origin bottom left.
    void pushMouseMove(engine::Vec2 to, engine::Vec2 by = engine::Vec2(0.0f));
    void pushMouseButton(engine::Vec2 at, bool down);
    void pushKey(SDL_Keycode key, bool down);

    engine::GlRenderer& renderer() { return *runner_->renderer(); }
    std::unique_ptr<engine::WindowedRunner> runner_;
};

}  // namespace testing_support

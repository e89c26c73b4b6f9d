// flow_harness — drives the game the way a player would, for flow tests and flow scripts.
//
// Presses a button by its object's name, taps a screen point through the event system, holds
// and releases keys, and steps the clock by real or game seconds. While it lives it feeds the
// engine from its own scripted input and restores the previous input source afterwards.
// Depends on: the engine (world, input, time, scenes) and the UI widgets.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"

namespace curbside {

class FlowHarness {
public:
    explicit FlowHarness(engine::Engine& engine);
    ~FlowHarness();
    FlowHarness(const FlowHarness&) = delete;
    FlowHarness& operator=(const FlowHarness&) = delete;

    // Clicks the button on the active object `name` and runs one frame. Returns why it could
    // not (no such object, inactive, no button, not interactable); empty when it clicked.
    std::string press(std::string_view name);
    // Pointer down at `point` (pixels, origin bottom left) for one frame, then up for one.
    void tap(engine::Vec2 point);
    // The centre of the object's rectangle on screen; false when it has none.
    bool screenCentreOf(std::string_view name, engine::Vec2& out) const;

    void keyDown(const std::string& key) { input_.setKey(key, true); }
    void keyUp(const std::string& key) { input_.setKey(key, false); }

    void frames(int count) { engine_.runFrames(count); }
    void waitReal(double seconds) { engine_.runFor(seconds); }
    // Runs until `seconds` of game time passed; false if real time ran past `maxRealSeconds`
    // first (a frozen time scale) or the game quit.
    bool waitGame(double seconds, double maxRealSeconds = kMaxRealSecondsPerGameWait);

    // The active object named `name`, else an inactive one; null when none exists.
    engine::SceneObject* findObject(std::string_view name) const;

    engine::Engine& engine() { return engine_; }
    engine::ScriptedInput& input() { return input_; }

    static constexpr double kMaxRealSecondsPerGameWait = 600.0;

private:
    engine::Engine& engine_;
    engine::ScriptedInput input_;              // what the harness holds down
    engine::InputSource* previous_ = nullptr;  // restored on destruction
};

}  // namespace curbside

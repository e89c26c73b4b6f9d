// flow_harness — drives the game the way a player would, for flow tests and flow scripts.
//
// Presses a button by its object's name, taps or clicks a screen point through the event
// system, holds and releases keys and axes, steps the clock by real or game seconds, puts an
// object at a pose, calls a behaviour's operation by name, and reads what a player would see
// of the drive: the driven vehicle, the object the camera follows, the sounds started. While
// it lives it feeds the engine from its own scripted input and restores the previous input
// source afterwards.
// Depends on: the engine (world, input, time, scenes, audio, reflection), the UI widgets and
// the vehicle package's controller and chase camera.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"

namespace vehicle {
class VehicleController;
}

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
    // Holds the named axis at `value` until changed (combined with keys as the axis table says).
    void setAxis(const std::string& name, float value) { input_.setAxis(name, value); }

    void frames(int count) { engine_.runFrames(count); }
    void waitReal(double seconds) { engine_.runFor(seconds); }
    // Runs until `seconds` of game time passed; false if real time ran past `maxRealSeconds`
    // first (a frozen time scale) or the game quit.
    bool waitGame(double seconds, double maxRealSeconds = kMaxRealSecondsPerGameWait);
    // Runs frames until the object `name` is active, at most `gameSeconds` of game time (and
    // `maxRealSeconds` of real time); true when it became active.
    bool waitUntilActive(std::string_view name, double gameSeconds,
                         double maxRealSeconds = kMaxRealSecondsPerGameWait);

    // Puts the object at `position` facing `yawDegrees` about the vertical; a body on it
    // stops moving. Returns why it could not; empty when done.
    std::string place(std::string_view name, engine::Vec3 position, float yawDegrees);
    // Calls the public operation `operation` of the component of type `type` (or a type
    // derived from it) on the object `name`, then runs one frame. Returns why it could not.
    std::string call(std::string_view name, std::string_view type, std::string_view operation);

    // The active object named `name`, else an inactive one; null when none exists.
    engine::SceneObject* findObject(std::string_view name) const;
    // The vehicle controller on the active object tagged "Player"; null when there is none.
    vehicle::VehicleController* drivenVehicle() const;
    // The object that the drawn camera (enabled, highest depth) follows or circles; null with
    // `why` set when no camera is drawn or it follows nothing.
    engine::SceneObject* cameraTarget(std::string& why) const;

    // Sound starts by sources on objects named `name` after the start numbered `since`
    // (see engine::AudioSystem::playsStarted); those without a clip are counted apart.
    struct Plays {
        int heard = 0;   // started with a clip
        int silent = 0;  // started with no clip, so nothing was heard
    };
    Plays playsSince(std::string_view name, uint64_t since) const;
    uint64_t playsStarted() const { return engine_.audio().playsStarted(); }

    engine::Engine& engine() { return engine_; }
    engine::ScriptedInput& input() { return input_; }

    static constexpr double kMaxRealSecondsPerGameWait = 600.0;

private:
    engine::Engine& engine_;
    engine::ScriptedInput input_;              // what the harness holds down
    engine::InputSource* previous_ = nullptr;  // restored on destruction
};

}  // namespace curbside

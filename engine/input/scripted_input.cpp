/*
 * Keeps scripted keys, axes, mouse and touches, and hands them over when polled. The setters
 * change that state and queue pointer events; poll() copies the state, delivers the queue once and
 * then ages the touches for the next frame.
 */
#include "engine/input/scripted_input.h"

#include <utility>

namespace engine {

void ScriptedInput::poll(InputFrame& frame) {
    frame.keysHeld = keys_;
    frame.axes = axes_;
    frame.touches = touches_;
    // The swap takes the frame's old vector in exchange; clearing it keeps its storage and stops
    // stale events from being delivered next time.
    frame.pointerEvents.swap(events_);
    events_.clear();
    frame.mousePosition = mouse_;
    frame.mouseHeld = mouseHeld_;
    // Added to a value held by setAxis() under the same name.
    frame.axes["Mouse X"] += pendingPointer_.x;
    frame.axes["Mouse Y"] += pendingPointer_.y;
    pendingPointer_ = Vec2(0.0f);
    // A touch reported as began or moved once is stationary until changed again.
    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = Vec2(0.0f);
        }
    }
    // Removed after the copy above, so the end of a touch is reported in one frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
}

void ScriptedInput::setKey(const std::string& name, bool held) {
    if (held)
        keys_.insert(name);
    else
        keys_.erase(name);
}

void ScriptedInput::setAxis(const std::string& name, float value) {
    axes_[name] = value;
}

void ScriptedInput::setMouse(Vec2 position, bool held) {
    mouse_ = position;
    if (held != mouseHeld_) events_.push_back({0, position, held});
    mouseHeld_ = held;
}

void ScriptedInput::click(Vec2 position) {
    setMouse(position, true);
    setMouse(position, false);
}

void ScriptedInput::setTouches(std::vector<Touch> touches) {
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) events_.push_back({t.fingerId, t.position, true});
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            events_.push_back({t.fingerId, t.position, false, t.phase == TouchPhase::Canceled});
    }
    touches_ = std::move(touches);
}

}  // namespace engine

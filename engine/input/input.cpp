#include "engine/input/input.h"

#include <utility>

namespace engine {

void Input::beginFrame() {
    // Swapping keeps both frames' storage, so a frame allocates nothing.
    std::swap(previous_, frame_);
    frame_.axes.clear();
    frame_.keysHeld.clear();
    frame_.touches.clear();
    frame_.mouseHeld = false;
    if (source_) source_->poll(frame_);
}

float Input::getAxis(std::string_view name) const {
    auto it = frame_.axes.find(std::string(name));
    return it == frame_.axes.end() ? 0.0f : it->second;
}

bool Input::getKey(std::string_view name) const {
    return frame_.keysHeld.count(std::string(name)) != 0;
}

bool Input::getKeyDown(std::string_view name) const {
    const std::string k(name);
    return frame_.keysHeld.count(k) && !previous_.keysHeld.count(k);
}

bool Input::getKeyUp(std::string_view name) const {
    const std::string k(name);
    return !frame_.keysHeld.count(k) && previous_.keysHeld.count(k);
}

void ScriptedInput::poll(InputFrame& frame) {
    frame.keysHeld = keys_;
    frame.axes = axes_;
    frame.touches = touches_;
    frame.mousePosition = mouse_;
    frame.mouseHeld = mouseHeld_;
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
    mouseHeld_ = held;
}

}  // namespace engine

/*
 * Gives behaviours one frame of input at a time. beginFrame() keeps the last frame, empties the
 * other and lets the source fill it, then has the axis table work out the named axes. Key edges
 * come from comparing the two frames' key sets, mouse edges from the event list.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// A frame longer than this (a stall, a debugger) eases the axes no further than this.
constexpr double kMaxEaseSeconds = 0.25;

}  // namespace

void Input::beginFrame(double realDeltaSeconds) {
    // Swapping keeps both frames' storage, so a frame allocates nothing.
    std::swap(previous_, frame_);
    frame_.axes.clear();
    frame_.keysHeld.clear();
    frame_.touches.clear();
    frame_.pointerEvents.clear();
    frame_.mouseHeld = false;
    if (source_) source_->poll(frame_);
    // A negative delta counts as 0 and a 2 second stall as 0.25, so sensitivity 3 moves an axis by
    // at most 0.75.
    const double dt = std::clamp(realDeltaSeconds, 0.0, kMaxEaseSeconds);
    axes_.apply(frame_.keysHeld, frame_.axes, axisState_, static_cast<float>(dt));
}

void Input::setAxisTable(AxisTable table) {
    axes_ = std::move(table);
    // Eased values match axes by position, so they are resized with the table.
    axisState_.assign(axes_.axes().size(), 0.0f);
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

bool Input::mouseEvent(bool pressed) const {
    return std::any_of(
        frame_.pointerEvents.begin(), frame_.pointerEvents.end(),
        [&](const PointerEvent& e) { return e.pointerId == 0 && e.pressed == pressed; });
}

bool Input::mouseDown() const {
    return mouseEvent(true);
}

bool Input::mouseUp() const {
    return mouseEvent(false);
}

}  // namespace engine

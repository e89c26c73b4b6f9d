// scripted_input — an input source driven by code: tests and flow scripts say what is held.
//
// Keys, raw or named axis values, the mouse and touches stay as set until changed. Every
// change of the mouse button, and every touch that begins or ends, is also queued as a
// pointer event for the coming frame, so a click (press and release between two frames) is
// seen as the window would report it.
// Depends on: engine/input.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    void poll(InputFrame& frame) override;

    void setKey(const std::string& name, bool held);
    // Holds a named axis (or a raw device axis) at `value` until changed.
    void setAxis(const std::string& name, float value);
    // Moves the pointer and sets the primary button; a change of the button is an event.
    void setMouse(Vec2 position, bool held);
    // A press and a release at `position` delivered in the coming frame, the button left up.
    void click(Vec2 position);
    // Moves the pointer by (dx, dy) in the coming frame: "Mouse X"/"Mouse Y" report it.
    void movePointer(Vec2 delta) { pendingPointer_ += delta; }
    void setTouches(std::vector<Touch> touches);

private:
    std::unordered_set<std::string> keys_;         // held keys
    std::unordered_map<std::string, float> axes_;  // held axis values
    std::vector<Touch> touches_;                   // reported as they are
    std::vector<PointerEvent> events_;             // queued for the coming frame
    Vec2 mouse_{0.0f};                             // pointer position
    bool mouseHeld_ = false;                       // primary button
    Vec2 pendingPointer_{0.0f};                    // movement for the next frame
};

}  // namespace engine

// input — what the player is doing this frame: axes, keys, pointer presses and touches.
//
// An InputSource (SDL in windowed play, a script in tests) fills the frame state once per
// frame; behaviours read it. Keys are named ("escape" is the back key, "up", "w", "space",
// "p", ...). Named axes ("Horizontal", "Vertical", "Brake", "Mouse X", "Mouse Y") are
// defined by the axis table (assets/input_axes.json): after the source has reported its keys
// and raw device axes, the table turns them into the named values, easing the key-driven
// ones. Pointer presses and releases come as an ordered list of events, so a press and its
// release inside one frame are both seen.
// Depends on: engine/core/math, axis_table.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/axis_table.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // stable while the finger is down
    Vec2 position{0.0f};       // pixels, origin bottom left
    Vec2 deltaPosition{0.0f};  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// A press or release of a pointer: the mouse's primary button (pointer 0, which the pad's A
// button also drives) or a finger (its touch's `fingerId`).
struct PointerEvent {
    int pointerId = 0;      // 0 the mouse, else the finger
    Vec2 position{0.0f};    // pixels, origin bottom left
    bool pressed = false;   // true a press, false a release
    bool canceled = false;  // a release that must not click (the touch was taken away)
};

// The state an input source reports for one frame.
struct InputFrame {
    std::unordered_map<std::string, float> axes;  // raw device axes and direct axis values
    std::unordered_set<std::string> keysHeld;     // keys down now
    std::vector<Touch> touches;                   // fingers on the screen
    std::vector<PointerEvent> pointerEvents;      // presses and releases since the last frame
    Vec2 mousePosition{0.0f};                     // pixels, origin bottom left
    bool mouseHeld = false;                       // primary button down
};

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(InputFrame& frame) = 0;  // fills the state of the coming frame
};

class Input {
public:
    Input() = default;

    // Called by the engine at the start of each frame with the real seconds since the last,
    // which pace the eased axes.
    void beginFrame(double realDeltaSeconds);
    void setSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }
    // Replaces the named-axis definitions; the eased values start again from 0.
    void setAxisTable(AxisTable table);
    const AxisTable& axisTable() const { return axes_; }

    float getAxis(std::string_view name) const;
    bool getKey(std::string_view name) const;      // held
    bool getKeyDown(std::string_view name) const;  // pressed this frame
    bool getKeyUp(std::string_view name) const;    // released this frame
    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    const Touch& getTouch(int i) const { return frame_.touches.at(static_cast<size_t>(i)); }
    const std::vector<PointerEvent>& pointerEvents() const { return frame_.pointerEvents; }
    Vec2 mousePosition() const { return frame_.mousePosition; }
    bool mouseHeld() const { return frame_.mouseHeld; }
    bool mouseDown() const;  // the mouse button was pressed this frame (held or not now)
    bool mouseUp() const;    // the mouse button was released this frame

    // Screen size in pixels, set by the window (or the headless default).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

    const InputFrame& frame() const { return frame_; }

private:
    bool mouseEvent(bool pressed) const;

    InputSource* source_ = nullptr;     // not owned
    InputFrame frame_;                  // this frame
    InputFrame previous_;               // last frame, for down/up edges
    AxisTable axes_;                    // named-axis definitions
    AxisState axisState_;               // eased key values of the table's axes
    Vec2 screenSize_{1280.0f, 720.0f};  // pixels
};

}  // namespace engine

// input — what the player is doing this frame: axes, keys, pointer and touches.
//
// An InputSource (SDL in windowed play, a script in tests) fills the frame state once per
// frame; behaviours read it. Keys are named ("escape" is the back key, "up", "w", "space",
// "p", ...). Axes are named too: "Horizontal", "Vertical", "Brake" and the pointer's
// "Mouse X" / "Mouse Y" movement this frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // stable while the finger is down
    Vec2 position{0.0f};       // pixels, origin bottom left
    Vec2 deltaPosition{0.0f};  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// The state an input source reports for one frame.
struct InputFrame {
    std::unordered_map<std::string, float> axes;  // named axis values
    std::unordered_set<std::string> keysHeld;     // keys down now
    std::vector<Touch> touches;                   // fingers on the screen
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

    // Called by the engine at the start of each frame.
    void beginFrame();
    void setSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }

    float getAxis(std::string_view name) const;
    bool getKey(std::string_view name) const;      // held
    bool getKeyDown(std::string_view name) const;  // pressed this frame
    bool getKeyUp(std::string_view name) const;    // released this frame
    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    const Touch& getTouch(int i) const { return frame_.touches.at(static_cast<size_t>(i)); }
    Vec2 mousePosition() const { return frame_.mousePosition; }
    bool mouseHeld() const { return frame_.mouseHeld; }
    bool mouseDown() const { return frame_.mouseHeld && !previous_.mouseHeld; }
    bool mouseUp() const { return !frame_.mouseHeld && previous_.mouseHeld; }

    // Screen size in pixels, set by the window (or the headless default).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

    const InputFrame& frame() const { return frame_; }

private:
    InputSource* source_ = nullptr;     // not owned
    InputFrame frame_;                  // this frame
    InputFrame previous_;               // last frame, for down/up edges
    Vec2 screenSize_{1280.0f, 720.0f};  // pixels
};

// A source driven by code: tests and the flow script set what is held, it reports it.
class ScriptedInput : public InputSource {
public:
    void poll(InputFrame& frame) override;

    void setKey(const std::string& name, bool held);
    void setAxis(const std::string& name, float value);
    void setMouse(Vec2 position, bool held);
    // Moves the pointer by (dx, dy) in the coming frame: "Mouse X"/"Mouse Y" report it.
    void movePointer(Vec2 delta) { pendingPointer_ += delta; }
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

private:
    std::unordered_set<std::string> keys_;         // held keys
    std::unordered_map<std::string, float> axes_;  // held axis values
    std::vector<Touch> touches_;                   // reported as they are
    Vec2 mouse_{0.0f};                             // pointer position
    bool mouseHeld_ = false;                       // primary button
    Vec2 pendingPointer_{0.0f};                    // movement for the next frame
};

}  // namespace engine

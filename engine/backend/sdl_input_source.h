// sdl_input_source — keyboard, mouse, game controllers and touch from SDL events.
//
// The window's event pump hands every event to `handleEvent`; once per frame the engine
// calls `poll`, which reports what is held, the raw device axes and every pointer press and
// release since the last poll, in order (a click inside one frame is a press and a release).
// A key pressed and released between two polls is reported held for one frame, so a quick
// tap is never lost.
// The named axes are made from these by the engine's axis table (assets/input_axes.json).
//   keys      by lower-case SDL key name ("escape", "up", "w", "space", "p", "return", ...)
//   raw axes  "gamepad left x", "gamepad left y", "gamepad right x", "gamepad right y"
//             (-1..1, y down as SDL reports it; the largest of all pads), "gamepad left
//             trigger", "gamepad right trigger" (0..1), "mouse x", "mouse y" (pixels moved
//             this frame, y up)
//   pointer   mouse position in pixels, origin bottom left; the left button is the primary
//             button (pointer 0), and holding it is also reported as touch 0, so on-screen
//             touch buttons hold while the mouse holds them
//   touches   real fingers as touches 1, 2, ..., their presses as pointers 1, 2, ...
//   pads      A holds the primary button at the pointer (the right stick moves it), B and
//             Back are "escape", Start is "p", the D-pad gives the arrow keys
// Depends on: SDL2 events and game controllers, engine/input.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

class SdlInputSource : public InputSource {
public:
    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void handleEvent(const SDL_Event& event);
    void poll(InputFrame& frame) override;

    // Window size in SDL coordinates and drawable size in pixels; events are scaled by their
    // ratio so a HiDPI window reports pixels.
    void setWindowSize(Vec2 windowSize, Vec2 drawableSize);
    // The engine time whose frame length paces the pad's pointer (real seconds per frame, so
    // a simulated clock moves it as a real one would).
    void setTime(const Time* time) { time_ = time; }
    // Forgets held keys and buttons (the window lost focus).
    void releaseAll();

    static std::string keyName(SDL_Keycode key);

private:
    float padAxis(SDL_GameControllerAxis axis) const;
    void setPointerButton(bool& button, bool down);
    Vec2 toPixels(float x, float y) const;

    std::unordered_set<std::string> keys_;              // keyboard keys held
    std::unordered_set<std::string> padKeys_;           // keys held through controller buttons
    std::unordered_set<std::string> pressedSincePoll_;  // keys that went down since the last poll
    std::unordered_set<std::string> tapped_;            // pressed and released since the last poll
    std::map<SDL_JoystickID, SDL_GameController*> pads_;  // open controllers
    std::map<SDL_FingerID, Touch> fingers_;               // real touches by SDL finger
    std::map<SDL_FingerID, int> fingerIds_;               // our stable ids for them
    int nextFingerId_ = 1;                                // 0 is the mouse
    Vec2 windowSize_{1280.0f, 720.0f};                    // SDL coordinates
    Vec2 drawableSize_{1280.0f, 720.0f};                  // pixels
    Vec2 mouse_{0.0f};                                    // pixels, y up
    Vec2 pointerDelta_{0.0f};                             // pixels moved since the last poll, y up
    bool mouseButton_ = false;                            // left button down
    bool padButton_ = false;                              // controller A down
    bool wasPointerHeld_ = false;                         // primary held at the last poll
    Vec2 lastPointer_{0.0f};                              // pointer at the last poll
    std::vector<PointerEvent> events_;                    // presses and releases to report
    const Time* time_ = nullptr;                          // frame lengths; not owned
};

}  // namespace engine

/*
 * Turns SDL's event stream into one input snapshot per frame. handleEvent updates what is held and
 * queues pointer presses and releases; poll copies that state into the frame, adds the controller
 * axes it reads directly, then resets whatever counts only since the last poll. The mouse's left
 * button and controller A share pointer 0, while fingers get numbers of their own. Positions are
 * drawable pixels with y up, so setWindowSize has to follow the window for the scaling to stay
 * right.
 */
#include "engine/backend/sdl_input_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr float kStickDeadZone = 0.2f;      // of the stick's travel, for steering the pointer
constexpr float kPadPointerSpeed = 900.0f;  // pixels per second at full right-stick

// Picks the stronger deflection and keeps its sign: -0.8 against 0.3 gives -0.8, so an idle pad
// cannot weaken one in use.
float combine(float a, float b) {
    return std::abs(a) >= std::abs(b) ? a : b;
}

}  // namespace

SdlInputSource::SdlInputSource() {
    // Touches and the mouse are reported separately; SDL's own emulation would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlInputSource::~SdlInputSource() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
}

std::string SdlInputSource::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

void SdlInputSource::setWindowSize(Vec2 windowSize, Vec2 drawableSize) {
    // A size of zero would make the scale divide by zero, so both are kept at one or more.
    windowSize_ = glm::max(windowSize, Vec2(1.0f));
    drawableSize_ = glm::max(drawableSize, Vec2(1.0f));
}

// SDL counts y down from the top, the engine up from the bottom. With a 1280x720 window and a
// 2560x1440 drawable, (100, 50) becomes (200, 1340).
Vec2 SdlInputSource::toPixels(float x, float y) const {
    const Vec2 scale = drawableSize_ / windowSize_;
    return {x * scale.x, drawableSize_.y - y * scale.y};
}

void SdlInputSource::releaseAll() {
    keys_.clear();
    padKeys_.clear();
    pressedSincePoll_.clear();
    tapped_.clear();
    // The press cannot end over its button any more: a release that does not click.
    if (mouseButton_ || padButton_) events_.push_back({0, mouse_, false, true});
    mouseButton_ = false;
    padButton_ = false;
}

// `button` must be mouseButton_ or padButton_ itself, because the combined state is compared
// before and after the write. Pressing A while the mouse button is down queues nothing, and the
// release is queued only when the second of the two goes up.
void SdlInputSource::setPointerButton(bool& button, bool down) {
    const bool was = mouseButton_ || padButton_;
    button = down;
    const bool now = mouseButton_ || padButton_;
    if (now != was) events_.push_back({0, mouse_, now});
}

void SdlInputSource::handleEvent(const SDL_Event& e) {
    const Vec2 scale = drawableSize_ / windowSize_;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.repeat == 0) {
                const std::string name = keyName(e.key.keysym.sym);
                keys_.insert(name);
                pressedSincePoll_.insert(name);
            }
            break;
        case SDL_KEYUP: {
            const std::string name = keyName(e.key.keysym.sym);
            keys_.erase(name);
            // Released before any frame saw it down: still report it held for one frame, so
            // getKeyDown sees the press and getKeyUp the release a frame later.
            if (pressedSincePoll_.count(name)) tapped_.insert(name);
            break;
        }
        case SDL_MOUSEMOTION:
            mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Adds up, since several motions can arrive between two polls.
            pointerDelta_ += Vec2(static_cast<float>(e.motion.xrel) * scale.x,
                                  -static_cast<float>(e.motion.yrel) * scale.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.button.button == SDL_BUTTON_LEFT)
                setPointerButton(mouseButton_, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they scale by the drawable
            // size alone: y 0.25 in a height of 720 is 540 from the bottom.
            const Vec2 p{e.tfinger.x * drawableSize_.x, (1.0f - e.tfinger.y) * drawableSize_.y};
            auto id = fingerIds_.find(e.tfinger.fingerId);
            // A finger keeps its number until poll has reported its end; numbers are not handed
            // out again.
            if (id == fingerIds_.end())
                id = fingerIds_.emplace(e.tfinger.fingerId, nextFingerId_++).first;
            Touch& t = fingers_[e.tfinger.fingerId];
            t.fingerId = id->second;
            t.deltaPosition += p - t.position;
            t.position = p;
            t.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
            if (e.type != SDL_FINGERMOTION)
                events_.push_back({t.fingerId, p, e.type == SDL_FINGERDOWN});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but in the removal event it is an instance id, so
            // the pad is stored under its instance id for that lookup.
            if (SDL_IsGameController(e.cdevice.which))
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Pad keys live in their own set, so letting go of a pad button does not release a
            // keyboard key of the same name.
            auto set = [&](const char* key) {
                down ? (void)padKeys_.insert(key) : (void)padKeys_.erase(key);
            };
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    setPointerButton(padButton_, down);
                    set("joystick button 0");
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    set("escape");
                    set("joystick button 1");
                    break;
                case SDL_CONTROLLER_BUTTON_BACK:
                    set("escape");
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    set("p");
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                    set("space");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    set("up");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    set("down");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    set("left");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    set("right");
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            break;
        default:
            break;
    }
}

// SDL's range is -32768 to 32767, so full negative travel divides to slightly below -1 and needs
// the clamp. Without pads the result is 0.
float SdlInputSource::padAxis(SDL_GameControllerAxis axis) const {
    float best = 0.0f;
    for (const auto& [id, pad] : pads_) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
        best = combine(best, std::clamp(v, -1.0f, 1.0f));
    }
    return best;
}

void SdlInputSource::poll(InputFrame& frame) {
    // The 0.25 second ceiling stops a long stall from flinging the pointer across the screen. At
    // 1/60 second, full stick moves it 15 pixels.
    const float dt =
        time_ ? std::min(0.25f, static_cast<float>(time_->unscaledDeltaTime)) : 1.0f / 60.0f;

    frame.keysHeld = keys_;
    frame.keysHeld.insert(padKeys_.begin(), padKeys_.end());
    frame.keysHeld.insert(tapped_.begin(), tapped_.end());
    tapped_.clear();
    pressedSincePoll_.clear();

    // The right stick steers the pointer, so A can press on-screen buttons.
    const Vec2 stick{padAxis(SDL_CONTROLLER_AXIS_RIGHTX), -padAxis(SDL_CONTROLLER_AXIS_RIGHTY)};
    // The dead zone applies to each axis separately: a stick at (0.15, 0.6) moves the pointer
    // straight up at 540 pixels per second.
    const auto live = [](float v) { return std::abs(v) < kStickDeadZone ? 0.0f : v; };
    if (const Vec2 aim{live(stick.x), live(stick.y)}; aim != Vec2(0.0f)) {
        const Vec2 move = aim * kPadPointerSpeed * dt;
        mouse_ = glm::clamp(mouse_ + move, Vec2(0.0f), drawableSize_);
        pointerDelta_ += move;
    }

    frame.axes.clear();
    frame.axes["gamepad left x"] = padAxis(SDL_CONTROLLER_AXIS_LEFTX);
    frame.axes["gamepad left y"] = padAxis(SDL_CONTROLLER_AXIS_LEFTY);
    frame.axes["gamepad right x"] = stick.x;
    // Undoes the flip made for the pointer, so this axis is y down like the left one. The axes are
    // reported without the dead zone.
    frame.axes["gamepad right y"] = -stick.y;
    frame.axes["gamepad left trigger"] = padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    frame.axes["gamepad right trigger"] = padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    frame.axes["mouse x"] = pointerDelta_.x;
    frame.axes["mouse y"] = pointerDelta_.y;
    // The swap hands over the queue and takes back the frame's old vector, whose stale events must
    // then be cleared.
    frame.pointerEvents.swap(events_);
    events_.clear();

    const bool pointerHeld = mouseButton_ || padButton_;
    frame.mousePosition = mouse_;
    frame.mouseHeld = pointerHeld;

    frame.touches.clear();
    // The extra poll after a release is what lets touch 0 report Ended. A press held over three
    // polls without moving gives Began, Stationary, Stationary, then Ended. A click that falls
    // wholly between two polls makes no touch, only its two pointer events.
    if (pointerHeld || wasPointerHeld_) {
        Touch t;
        t.fingerId = 0;
        t.position = mouse_;
        t.deltaPosition = wasPointerHeld_ ? mouse_ - lastPointer_ : Vec2(0.0f);
        t.phase = !wasPointerHeld_                ? TouchPhase::Began
                  : !pointerHeld                  ? TouchPhase::Ended
                  : t.deltaPosition != Vec2(0.0f) ? TouchPhase::Moved
                                                  : TouchPhase::Stationary;
        frame.touches.push_back(t);
    }
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        frame.touches.push_back(it->second);
        // An ended finger is reported this once and then forgotten with its number. The others
        // fall back to Stationary with no movement, because SDL sends nothing for a finger that
        // rests.
        if (it->second.phase == TouchPhase::Ended) {
            fingerIds_.erase(it->first);
            it = fingers_.erase(it);
        } else {
            if (it->second.phase == TouchPhase::Began || it->second.phase == TouchPhase::Moved)
                it->second.phase = TouchPhase::Stationary;
            it->second.deltaPosition = Vec2(0.0f);
            ++it;
        }
    }
    // Kept for the next poll's phase and delta, so these are updated only after the touches are
    // built.
    wasPointerHeld_ = pointerHeld;
    lastPointer_ = mouse_;
    pointerDelta_ = Vec2(0.0f);
}

}  // namespace engine

// touch_button — an on-screen button that gives a value from 0 to 1.
//
// While held (a finger or the pressed pointer inside its rectangle, or held by code) the value
// rises at `sensitivity` per second of game time; released, it falls at `gravity` per second.
// The rectangle is the RectTransform on the same object.
// Depends on: engine input and UI layout.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace vehicle {

class TouchButton : public engine::Behaviour {
public:
    void update() override;

    float value() const { return value_; }
    bool held() const { return held_; }
    // Holds the button from code (autopilot, tests) until released again.
    void setHeld(bool held) { heldByCode_ = held; }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<TouchButton>& type);

    float sensitivity = 5.0f;  // rise per second while held
    float gravity = 5.0f;      // fall per second while released

private:
    bool pointerInside() const;

    float value_ = 0.0f;       // 0 released .. 1 fully pressed
    bool held_ = false;        // held this frame
    bool heldByCode_ = false;  // held through setHeld
};

}  // namespace vehicle

// event_system — delivers pointer and touch presses to the user interface.
//
// Each frame it finds the topmost raycast target under a new press (canvases in draw order,
// later objects above earlier ones) and, when that target is or sits in an interactable
// button, holds the button pressed; releasing over the same button clicks it. A scene without
// an event system gets no clicks, as players of the original design would expect.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Button;

class EventSystem : public Component {
public:
    void update() override;

    // The interactable button that a press at `screenPoint` reaches, if any.
    Button* buttonAt(Vec2 screenPoint) const;

private:
    Handle pressedButton_;  // button held since the press
    bool wasHeld_ = false;  // pointer held last frame
};

// Marks the standard pointer input of an event system; the EventSystem itself reads input.
class StandaloneInputModule : public Component {};

}  // namespace engine

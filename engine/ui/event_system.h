// event_system — delivers pointer and touch presses to the user interface.
//
// Each frame it takes the pointer presses and releases in the order they came (so a quick
// click inside one frame, or two clicks, all count). A press finds the topmost raycast target
// under it (canvases in draw order, later objects above earlier ones) and, when that target is
// or sits in an interactable button, holds the button pressed for that pointer; releasing the
// same pointer over the same button clicks it. A press on a slider grabs it instead: its value
// follows that pointer across the slider until the release. A scene without an event system
// gets no clicks, as players of the original design would expect.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Button;
class Slider;

class EventSystem : public Component {
public:
    void update() override;

    // The interactable button that a press at `screenPoint` reaches, if any.
    Button* buttonAt(Vec2 screenPoint) const;
    // The slider that a press at `screenPoint` reaches, if any.
    Slider* sliderAt(Vec2 screenPoint) const;
    // Whether a press at `screenPoint` lands on the user interface (any raycast target), so
    // that it is not also a press on the 3D scene behind it.
    bool pointerOverUi(Vec2 screenPoint) const { return targetAt(screenPoint) != nullptr; }

private:
    void press(const PointerEvent& e);
    void release(const PointerEvent& e);
    void drag();
    void slideTo(Handle slider, Vec2 screenPoint);
    const SceneObject* targetAt(Vec2 screenPoint) const;

    std::vector<std::pair<int, Handle>> pressed_;  // button held by each pointer since its press
    std::vector<std::pair<int, Handle>> dragged_;  // slider grabbed by each pointer
};

// Marks the standard pointer input of an event system; the EventSystem itself reads input.
class StandaloneInputModule : public Component {};

}  // namespace engine

// ui_widgets — the user-interface widgets the screens are built from.
//
// Image (a coloured panel), RawImage (a texture), Text (a label), Button (a click target with
// a scene-wired click list and handlers added at run time) and Slider. They hold state only;
// the renderer draws them and the EventSystem delivers clicks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class Graphic : public Component {
public:
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Graphic>& type);

    Vec4 color{1.0f};           // tint, alpha < 1 translucent
    bool raycastTarget = true;  // takes pointer presses (and hides what lies under it)
};

class Image : public Graphic {
public:
    static void describe(TypeBuilder<Image>& type);
};

class RawImage : public Graphic {
public:
    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<RawImage>& type);

    AssetRef<Texture> texture;  // drawn stretched over the rectangle
};

enum class TextAnchor : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Text>& type);

    std::string text;                                 // shown text, may hold line breaks
    int32_t fontSize = 28;                            // reference units
    TextAnchor alignment = TextAnchor::MiddleCenter;  // placement inside the rectangle
};

class Button : public Component {
public:
    // Called by the event system (or a test) when the button is clicked.
    void click();
    void addListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    void removeAllListeners() { listeners_.clear(); }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Button>& type);

    bool interactable = true;  // not interactable: drawn dimmed, takes no clicks
    EventList onClick;         // scene-wired click list, called first
    Vec4 normalColor{1.0f};    // tint at rest
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};  // tint while held
    Vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};    // tint while not interactable
    bool pressed = false;                          // held down by the pointer now

private:
    std::vector<std::function<void()>> listeners_;  // handlers added at run time
};

class Slider : public Component {
public:
    void setValue(float v);

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Slider>& type);

    float minValue = 0.0f;     // left end
    float maxValue = 1.0f;     // right end
    float value = 0.0f;        // current value
    EventList onValueChanged;  // raised when the value changes
};

}  // namespace engine

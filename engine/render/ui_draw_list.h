// ui_draw_list — what the user interface looks like this frame, as an ordered list of quads.
//
// Canvases draw in `sortOrder`, then scene order; inside a canvas, parents before children
// and siblings in order, so later objects lie on top. Hidden objects, disabled widgets and
// disabled canvases add nothing. A button tints the graphic on its own object with its normal,
// pressed or not-interactable colour. A slider with no child objects draws a track, a fill to
// its value and a handle. Pure data: the OpenGL renderer draws the list, tests inspect it.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class World;
class Texture;
class Text;

struct UiDrawItem {
    enum class Kind { Solid, Image, Label };
    Kind kind = Kind::Solid;
    Rect rect;                            // pixels, origin bottom left
    Vec4 color{1.0f};                     // tint
    const Texture* texture = nullptr;     // Image: the raw image's texture (null draws white)
    const Text* text = nullptr;           // Label: the text component
    float fontPixels = 0.0f;              // Label: font size on screen
    const SceneObject* object = nullptr;  // where the item came from
};

void collectUiDrawList(const World& world, std::vector<UiDrawItem>& out);

}  // namespace engine

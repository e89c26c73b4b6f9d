// rect_transform — the layout rectangle of a user-interface object.
//
// Anchors are fractions of the parent rectangle; the pivot is a fraction of this one. The
// rectangle's size is the anchors' span plus `sizeDelta`, its pivot sits at the anchors'
// pivot point plus `anchoredPosition`. Screen coordinates are pixels, origin bottom left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

struct Rect {
    Vec2 min{0.0f};   // bottom left
    Vec2 size{0.0f};  // width, height
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    Vec2 center() const { return min + size * 0.5f; }
};

class Canvas;

class RectTransform : public Component {
public:
    // The rectangle inside a parent rectangle, in the parent's units.
    Rect rectIn(const Rect& parent) const;
    // The rectangle on screen, in pixels, laid out from the enclosing canvas; the object's own
    // rectangle when it is not under a canvas.
    Rect screenRect() const;
    Canvas* canvas() const;  // nearest canvas at or above this object

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<RectTransform>& type);

    Vec2 anchorMin{0.5f};         // fraction of the parent, bottom left anchor
    Vec2 anchorMax{0.5f};         // fraction of the parent, top right anchor
    Vec2 pivot{0.5f};             // fraction of this rectangle
    Vec2 anchoredPosition{0.0f};  // pivot offset from the anchor point, reference units
    Vec2 sizeDelta{100.0f};       // size beyond the anchors' span, reference units
};

}  // namespace engine

// canvas — the root of a user-interface tree, drawn over the 3D view.
//
// The canvas scales its tree from a reference resolution to the screen, blending the width
// and height ratios on a log scale (`matchWidthOrHeight` 0 = width, 1 = height). Canvases draw
// in `sortOrder`, then scene order; a hidden object or a disabled canvas draws nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class Canvas : public Component {
public:
    // Factor from reference units to screen pixels for a screen of `screen` pixels.
    float scaleFactorFor(Vec2 screen) const;
    float scaleFactor() const;  // for the current screen

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Canvas>& type);

    Vec2 referenceResolution{1280.0f, 720.0f};  // layout units of the designs
    float matchWidthOrHeight = 0.5f;            // 0 width, 1 height
    int sortOrder = 0;                          // higher draws later, on top
};

}  // namespace engine

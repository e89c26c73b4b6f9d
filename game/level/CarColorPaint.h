// CarColorPaint — the driven car wears the colour chosen on the colour screen.
//
// When its car is switched on it reads "CarColor" (1 blue, 2 black, 3 red, 4 silver, 5 brown,
// as the colour buttons store them) and puts that colour's material into the body's paint
// slot. A paint toggle on the same car (ClrScript, ClrScriptRange) then switches between the
// chosen colour and its other paint. 0 (never chosen) or any other value keeps the scene's
// paint. Reads "CarColor"; writes nothing.
// Depends on: body_paint, the paint toggles, settings keys.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class CarColorPaint : public engine::Behaviour {
public:
    void awake() override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<CarColorPaint>& type);

    engine::MaterialList colors;  // entry c - 1 is the paint of "CarColor" c
    int32_t paintSlot = 0;        // the body's paint in its material list
};

}  // namespace game

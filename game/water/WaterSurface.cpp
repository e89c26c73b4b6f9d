// WaterSurface — water volume and waves; see the header.
#include "game/water/WaterSurface.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

void WaterSurface::start() {
    collider_ = object().getComponent<engine::Collider>();
    // As a trigger the volume lets the hull sink in, and its stay callbacks tell the boat it is
    // afloat.
    if (collider_) collider_->isTrigger = true;
}

float WaterSurface::waterLevel() const {
    // Falls back to a lookup so that a call before start() still finds the level.
    engine::Collider* c = collider_ ? collider_ : object().getComponent<engine::Collider>();
    if (!c) return 0.0f;
    const engine::Bounds b = c->bounds();
    // Centre plus half height: a box centred at 2 with a half height of 1 has its surface at 3.
    return b.center().y + b.extents().y;
}

// Both axes share the same three sines, so each wave swings along its own fixed line. A wave with
// frequency 0 adds nothing, since the sine of 0 is 0.
engine::Vec2 WaterSurface::sway(double t) const {
    const float s1 = static_cast<float>(std::sin(waveFreq1 * t));
    const float s2 = static_cast<float>(std::sin(waveFreq2 * t));
    const float s3 = static_cast<float>(std::sin(waveFreq3 * t));
    return {waveXMotion1 * s1 + waveXMotion2 * s2 + waveXMotion3 * s3,
            waveYMotion1 * s1 + waveYMotion2 * s2 + waveYMotion3 * s3};
}

void WaterSurface::describe(engine::TypeBuilder<WaterSurface>& type) {
    type.field("waveFreq1", &WaterSurface::waveFreq1)
        .field("waveXMotion1", &WaterSurface::waveXMotion1)
        .field("waveYMotion1", &WaterSurface::waveYMotion1)
        .field("waveFreq2", &WaterSurface::waveFreq2)
        .field("waveXMotion2", &WaterSurface::waveXMotion2)
        .field("waveYMotion2", &WaterSurface::waveYMotion2)
        .field("waveFreq3", &WaterSurface::waveFreq3)
        .field("waveXMotion3", &WaterSurface::waveXMotion3)
        .field("waveYMotion3", &WaterSurface::waveYMotion3)
        .field("waterDragFactor", &WaterSurface::waterDragFactor);
}

}  // namespace game

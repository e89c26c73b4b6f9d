// WaterSurface — a water volume: a trigger collider whose top face is the water level, with the
// three waves that sway where a floating boat's lift acts.
// Depends on: the collider on the same object.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Collider;
}

namespace game {

class WaterSurface : public engine::Behaviour {
public:
    void start() override;

    // The top of the water collider's world bounding box; 0 without a collider.
    float waterLevel() const;
    // Wave sway (x along world x, y along world z) at game time `t`.
    engine::Vec2 sway(double t) const;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<WaterSurface>& type);

    float waveFreq1 = 0.0f;       // wave 1, radians per second (still unless set)
    float waveXMotion1 = 0.08f;   // wave 1 sway along x, metres
    float waveYMotion1 = 0.015f;  // wave 1 sway along z
    float waveFreq2 = 1.3f;       // wave 2, radians per second
    float waveXMotion2 = 0.025f;  // wave 2 sway along x
    float waveYMotion2 = 0.1f;    // wave 2 sway along z
    float waveFreq3 = 0.3f;       // wave 3, radians per second
    float waveXMotion3 = 0.125f;  // wave 3 sway along x
    float waveYMotion3 = 0.03f;   // wave 3 sway along z
    int32_t waterDragFactor = 8;  // drag multiplier at full submersion

private:
    engine::Collider* collider_ = nullptr;  // the volume, found before the first frame
};

}  // namespace game

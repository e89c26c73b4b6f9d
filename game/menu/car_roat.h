// car_roat — spins the car turntable: 1 degree about the object's own up axis after each
// frame's updates. The step is per frame, not scaled by the frame time.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class CarRoat : public engine::Behaviour {
public:
    void lateUpdate() override;
};

}  // namespace game

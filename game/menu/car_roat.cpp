// car_roat — per-frame turntable step for the car.
#include "game/menu/car_roat.h"

#include "engine/core/scene_object.h"

namespace game {

void CarRoat::lateUpdate() {
    object().rotate({0, 1, 0});
}

}  // namespace game

// bus_rota — per-frame turntable step for the bus.
#include "game/menu/bus_rota.h"

#include "engine/core/scene_object.h"

namespace game {

void Bus_Rota::lateUpdate() {
    object().rotate({0, 1, 0});
}

}  // namespace game

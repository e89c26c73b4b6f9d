// canvas_on_show — a shown page always draws.
#include "game/menu/canvas_on_show.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace game {

void CanvasOnShow::onEnable() {
    if (auto* canvas = getComponent<engine::Canvas>()) canvas->setEnabled(true);
}

}  // namespace game

// page_switch — opens some pages and closes others.
#include "game/menu/page_switch.h"

#include "game/menu/object_switch.h"

namespace game {

void PageSwitch::Switch() {
    for (engine::SceneObject* o : open)
        setActive(o, true);
    for (engine::SceneObject* o : close)
        setActive(o, false);
}

}  // namespace game

// page_switch — opens some pages and closes others.
#include "game/menu/page_switch.h"

#include "engine/core/reflection.h"
#include "game/object_switch.h"

namespace game {

void PageSwitch::Switch() {
    for (engine::SceneObject* o : open)
        setActive(o, true);
    // Closing comes second, so an object on both lists ends up off, and a page listed here goes
    // away only after the new one is on.
    for (engine::SceneObject* o : close)
        setActive(o, false);
}

void PageSwitch::describe(engine::TypeBuilder<PageSwitch>& type) {
    type.field("open", &PageSwitch::open)
        .field("close", &PageSwitch::close)
        .op("Switch", &PageSwitch::Switch);
}

}  // namespace game

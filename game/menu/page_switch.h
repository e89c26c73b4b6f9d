// page_switch — a button-bound switch between menu pages that the main menu does not manage.
//
// Our own addition: the environment screen and its three environment rows are opened and
// closed with it. `Switch` activates every `open` object and then deactivates every `close`.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class PageSwitch : public engine::Behaviour {
public:
    void Switch();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<PageSwitch>& type);

    std::vector<engine::SceneObject*> open;   // switched on
    std::vector<engine::SceneObject*> close;  // switched off
};

}  // namespace game

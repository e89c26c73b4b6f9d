// canvas_on_show — re-enables the canvas component of its object whenever the object is shown.
//
// The bus chooser's select disables the vehicle page's canvas component while the main menu
// hides and shows that page by its object; without this, the vehicle page would come back
// blank after a bus was chosen.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class CanvasOnShow : public engine::Behaviour {
public:
    void onEnable() override;
};

}  // namespace game

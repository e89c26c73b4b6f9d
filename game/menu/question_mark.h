// question_mark — toggles the menu's four groups of help texts.
//
// Each entry flips on its own: inactive in the tree → own flag on, otherwise off, so a mixed
// group stays mixed.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class QuestionMark : public engine::Behaviour {
public:
    void PlayText();
    void CarText();
    void EnvText();
    void Modetext();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<QuestionMark>& type);

    std::vector<engine::SceneObject*> Playtxt;  // help texts of the start page
    std::vector<engine::SceneObject*> Cartxt;   // help texts of the vehicle page
    std::vector<engine::SceneObject*> Envtxt;   // help texts of the environment screen
    std::vector<engine::SceneObject*> Modetxt;  // help texts of the modes

private:
    static void toggle(const std::vector<engine::SceneObject*>& texts);
};

}  // namespace game

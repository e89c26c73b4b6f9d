// question_mark — help-text toggles.
#include "game/menu/question_mark.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

namespace game {

// Flips the active state of each object in one of four lists, each help button passing its own
// list to the shared toggle; null entries are skipped.
void QuestionMark::toggle(const std::vector<engine::SceneObject*>& texts) {
    // An entry whose own flag is on but whose parent is off counts as inactive, so it is set on
    // again and stays hidden until the parent shows.
    for (engine::SceneObject* t : texts)
        if (t) t->setActive(!t->activeInHierarchy());
}

void QuestionMark::PlayText() {
    toggle(Playtxt);
}
void QuestionMark::CarText() {
    toggle(Cartxt);
}
void QuestionMark::EnvText() {
    toggle(Envtxt);
}
void QuestionMark::Modetext() {
    toggle(Modetxt);
}

void QuestionMark::describe(engine::TypeBuilder<QuestionMark>& type) {
    type.field("Playtxt", &QuestionMark::Playtxt)
        .field("Cartxt", &QuestionMark::Cartxt)
        .field("Envtxt", &QuestionMark::Envtxt)
        .field("Modetxt", &QuestionMark::Modetxt)
        .op("PlayText", &QuestionMark::PlayText)
        .op("CarText", &QuestionMark::CarText)
        .op("EnvText", &QuestionMark::EnvText)
        .op("Modetext", &QuestionMark::Modetext);
}

}  // namespace game

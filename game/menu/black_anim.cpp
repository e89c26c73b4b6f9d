// black_anim — the fade-in timing of the black overlay.
#include "game/menu/black_anim.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace game {

namespace {
// Without an overlay or an animator nothing is set, and showBlacky still runs its full wait.
void setShow(engine::SceneObject* overlay, bool show) {
    if (!overlay) return;
    if (auto* animator = overlay->getComponent<engine::Animator>()) animator->setBool("show", show);
}
}  // namespace

void BlackAnim::start() {
    startSequence(showBlacky(), "showBlacky");
}

engine::Sequence BlackAnim::showBlacky() {
    setShow(blacky, true);
    co_await engine::WaitForSeconds{kShowGameSeconds};
    // OverlayFade's default fade of 1.5 s is over well before this, so alpha is already 0 and
    // nothing jumps; a fadeSeconds above 3 would be cut short here.
    setShow(blacky, false);
}

void BlackAnim::describe(engine::TypeBuilder<BlackAnim>& type) {
    type.field("blacky", &BlackAnim::blacky);
}

}  // namespace game

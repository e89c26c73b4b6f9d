// overlay_fade — image alpha from the animator's "show" parameter.
#include "game/menu/overlay_fade.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/ui/ui_widgets.h"

namespace game {

void OverlayFade::update() {
    auto* animator = getComponent<engine::Animator>();
    auto* image = getComponent<engine::Image>();
    if (!animator || !image) return;
    const bool shown = animator->getBool("show");
    // Only the change from off to on stamps the time; stamping on each shown frame would hold t at
    // 0 and the image black.
    if (shown && !wasShown_) shownAt_ = time().time;
    wasShown_ = shown;
    float alpha = 0.0f;
    if (shown) {
        // With 1.5 s to fade, 0.75 s gives t = 0.5 and alpha 0.5; a fadeSeconds of zero or less
        // clears at once.
        const double t = fadeSeconds > 0.0f ? (time().time - shownAt_) / fadeSeconds : 1.0;
        alpha = static_cast<float>(std::clamp(1.0 - t, 0.0, 1.0));
    }
    image->color.w = alpha;
}

void OverlayFade::describe(engine::TypeBuilder<OverlayFade>& type) {
    type.field("fadeSeconds", &OverlayFade::fadeSeconds);
}

}  // namespace game

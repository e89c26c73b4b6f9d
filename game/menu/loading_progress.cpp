// loading_progress — the loading page's bar; see the header.
#include "game/menu/loading_progress.h"

#include <algorithm>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"

namespace game {

void LoadingProgress::onEnable() {
    shownAt_ = now();
    // No percentage equals -1, so the update below rewrites the label even if it still shows a
    // figure from the last visit.
    shownPercent_ = -1;
    update();
}

void LoadingProgress::update() {
    const float done = progress();
    if (bar) {
        if (auto* rect = bar->getComponent<engine::RectTransform>()) rect->anchorMax.x = done;
    }
    // Truncated, not rounded: 1.5 of 6 seconds gives 25%, and a share of 0.999 still reads 99%.
    const int percent = static_cast<int>(done * 100.0f);
    if (label && percent != shownPercent_) {
        label->text = "Loading... " + std::to_string(percent) + "%";
        shownPercent_ = percent;
    }
}

float LoadingProgress::progress() const {
    // A wait of zero or less counts as done, which also keeps the division below away from zero.
    if (seconds <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>((now() - shownAt_) / seconds), 0.0f, 1.0f);
}

// onEnable and progress must read the same clock, so realTime should not change while the page is
// shown.
double LoadingProgress::now() const {
    return realTime ? time().realtimeSinceStartup : time().time;
}

void LoadingProgress::describe(engine::TypeBuilder<LoadingProgress>& type) {
    type.field("bar", &LoadingProgress::bar)
        .field("label", &LoadingProgress::label)
        .field("seconds", &LoadingProgress::seconds)
        .field("realTime", &LoadingProgress::realTime);
}

}  // namespace game

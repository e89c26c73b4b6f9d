// loading_progress — fills a loading page's bar over the page's known wait, so the player sees
// the load move on.
//
// The screens that show a loading page wait a fixed time before they load the next scene (the
// menu 6 s of game time, the level's pause menu 5 s of real time); this behaviour, on the page,
// stretches `bar` from the left and writes the share done into `label` over that wait,
// counting from each time the page is shown. The bar stops at 100% until the scene changes.
// Depends on: the engine's time, the RectTransform of the bar and the Text of the label.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Text;
}

namespace game {

class LoadingProgress : public engine::Behaviour {
public:
    void onEnable() override;
    void update() override;

    // Share of the wait done, 0 to 1.
    float progress() const;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<LoadingProgress>& type);

    engine::SceneObject* bar = nullptr;  // the fill, anchored to stretch from the left
    engine::Text* label = nullptr;       // "Loading... 40%", may be left out
    float seconds = 6.0f;                // the page's wait
    bool realTime = false;               // the wait is in real seconds, not game seconds

private:
    double now() const;

    double shownAt_ = 0.0;   // clock reading when the page was shown
    int shownPercent_ = -1;  // what the label says now
};

}  // namespace game

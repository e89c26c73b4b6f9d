// game_window_fixture — the whole game in a hidden window, with the steps a player takes:
// find an object by name, click it, step until something holds, play level 1 from the menu.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/state/settings_keys.h"
#include "window_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::SceneObject;
using engine::Texture;
using engine::Vec3;

class GameInWindowTest : public GameWindowTest {
protected:
    static constexpr int kFadeInFrames = 150;  // screens come up out of black first

    SceneObject& named(const std::string& name) {
        SceneObject* o = world().findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    Rect rectOf(const std::string& name) {
        return named(name).getComponent<engine::RectTransform>()->screenRect();
    }
    void clickOn(const std::string& name) { click(rectOf(name).center()); }
    // Steps until `done` or `frames` frames passed; true if it held.
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // From the menu, as a returning player: Play, Select, level 1; true once "Game" is active.
    bool playLevelOneFromTheMenu() {
        eng().settings().setInt(game::keys::kGameFirstTime, 1);  // no first-game intro hold
        if (!eng().scenes().loadNow("Menu")) return false;
        step(kFadeInFrames);
        clickOn("PlayBtn");
        clickOn("CarSelectBtn");
        clickOn("Level1Btn");
        return stepUntil([&] { return eng().scenes().activeName() == "Game"; }, 900);
    }
};

}  // namespace testing_support

// menu_fixture — the whole game, headless on a fresh data folder, with a flow harness that presses,
// taps, holds keys and steps the clock.
//
// The scene list is the build's own. A checkout without the level scene file gets a small
// stand-in for "Game" and "Loading", so that the menu's scene loads can still be followed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/flow_harness.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_widgets.h"
#include "support/game_fixture.h"

namespace menu_test {

class MenuTest : public testing_support::GameTest {
protected:
    MenuTest() { prepareFlow(); }

    // A second launch of the game on the same data folder, at the start-up scene.
    void relaunch() {
        flow_.reset();
        restartGame();
        prepareFlow();
        launch();
    }
    void launch() { ASSERT_TRUE(eng().scenes().loadNow(0)); }
    void openMenu() {
        ASSERT_TRUE(eng().scenes().loadNow("Menu"));
        eng().runFrame();  // start steps
    }

    curbside::FlowHarness& flow() { return *flow_; }
    engine::SceneObject& object(const std::string& name) {
        engine::SceneObject* o = flow_->findObject(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    bool active(const std::string& name) { return object(name).activeInHierarchy(); }
    engine::Button& buttonOf(const std::string& name) {
        return *object(name).getComponent<engine::Button>();
    }
    template <typename T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + name);
        return *c;
    }
    void press(const std::string& name) { ASSERT_EQ(flow_->press(name), "") << name; }
    int key(const char* k) { return eng().settings().getInt(k); }
    void setKey(const char* k, int v) { eng().settings().setInt(k, v); }
    const std::string& scene() { return eng().scenes().activeName(); }

private:
    void prepareFlow() {
        if (!std::filesystem::exists(eng().assets().path("scenes/game.json"))) {
            ASSERT_TRUE(eng().scenes().loadBuildSettings("../tests/menu/fixtures/build.json"));
        }
        flow_ = std::make_unique<curbside::FlowHarness>(eng());
    }

    std::unique_ptr<curbside::FlowHarness> flow_;
};

}  // namespace menu_test

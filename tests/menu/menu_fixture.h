// menu_fixture — the whole game, headless on a fresh data folder, with a flow harness that presses,
// taps, holds keys and steps the clock.
//
// The scene list is the build's own for the start-up scene and the menu; "Game" and "Loading"
// are a small stand-in, so that these tests follow the menu's scene loads to the end without
// depending on the level scene (which has tests of its own).
#pragma once

#include <gtest/gtest.h>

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
        ASSERT_TRUE(eng().scenes().loadBuildSettings("../tests/menu/fixtures/build.json"));
        flow_ = std::make_unique<curbside::FlowHarness>(eng());
    }

    std::unique_ptr<curbside::FlowHarness> flow_;
};

}  // namespace menu_test

// Layout of rectangle transforms and delivery of presses to buttons.
#include <gtest/gtest.h>

#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class UiTest : public testing_support::EngineTest {
protected:
    UiTest() {
        eng().input().setScreenSize({1280, 720});
        canvasObject = &world().createObject("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
        world().createObject("EventSystem").addComponent<EventSystem>();
    }
    SceneObject& panel(const char* name, SceneObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pos,
                       Vec2 size) {
        SceneObject& o = world().createObject(name, parent ? parent : canvasObject);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = aMin;
        rt.anchorMax = aMax;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        o.addComponent<Image>();
        return o;
    }
    Button& button(SceneObject& o, int* clicks) {
        auto& b = o.addComponent<Button>();
        b.addListener([clicks] { ++*clicks; });
        return b;
    }
    void tap(Vec2 p) {
        keys().setMouse(p, true);
        eng().runFrame();
        keys().setMouse(p, false);
        eng().runFrame();
    }
    SceneObject* canvasObject;
    Canvas* canvas;
};

TEST_F(UiTest, AnchorsPivotAndCanvasScaleLayOutRectangles) {
    SceneObject& stretch = panel("Stretch", nullptr, {0, 0}, {1, 1}, {0, 0}, {-40, -40});
    SceneObject& corner = panel("Corner", &stretch, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    corner.getComponent<RectTransform>()->pivot = {1, 1};
    const Rect s = stretch.getComponent<RectTransform>()->screenRect();
    EXPECT_EQ(s.min, Vec2(20, 20));
    EXPECT_EQ(s.size, Vec2(1240, 680));
    const Rect c = corner.getComponent<RectTransform>()->screenRect();
    EXPECT_EQ(c.min, Vec2(1260 - 10 - 100, 700 - 10 - 50));

    // Twice the reference size in both directions doubles everything.
    eng().input().setScreenSize({2560, 1440});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    const Rect c2 = corner.getComponent<RectTransform>()->screenRect();
    EXPECT_EQ(c2.min, c.min * 2.0f);
    EXPECT_EQ(c2.size, c.size * 2.0f);
}

TEST_F(UiTest, PressReachesTheTopmostInteractableButton) {
    int under = 0, over = 0;
    SceneObject& a = panel("Under", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    SceneObject& b = panel("Over", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {200, 100});
    button(a, &under);
    Button& top = button(b, &over);
    tap({560, 360});  // only the lower button is there
    tap({700, 360});  // both: the later one is on top
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    top.interactable = false;
    tap({700, 360});  // the top one takes the press but does nothing
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    b.setActive(false);
    tap({700, 360});
    EXPECT_EQ(under, 2);
}

TEST_F(UiTest, LabelOnAButtonPassesThePressToTheButton) {
    int clicks = 0;
    SceneObject& b = panel("Play", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    button(b, &clicks);
    SceneObject& label = world().createObject("Label", &b);
    label.addComponent<RectTransform>().sizeDelta = {200, 100};
    label.addComponent<Text>().raycastTarget = true;
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
    canvas->setEnabled(false);
    tap({640, 360});
    EXPECT_EQ(clicks, 1) << "a disabled canvas takes no presses";
}

TEST_F(UiTest, ReleasingAwayFromTheButtonDoesNotClick) {
    int clicks = 0;
    SceneObject& b = panel("B", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    button(b, &clicks);
    keys().setMouse({640, 360}, true);
    eng().runFrame();
    EXPECT_TRUE(b.getComponent<Button>()->pressed);
    keys().setMouse({100, 100}, false);
    eng().runFrame();
    EXPECT_EQ(clicks, 0);
    // A touch works as the pointer does.
    keys().setTouches({Touch{0, {640, 360}, {0, 0}, TouchPhase::Began}});
    eng().runFrame();
    keys().setTouches({Touch{0, {640, 360}, {0, 0}, TouchPhase::Ended}});
    eng().runFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EveryPressAndReleaseOfAFrameCountsInOrder) {
    // Play opens a page whose button sits where Privacy was: a second click in the same
    // frame must reach what the first one opened, as it would on a slow frame in play.
    int play = 0, privacy = 0, back = 0;
    SceneObject& playObject = panel("Play", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    SceneObject& privacyObject =
        panel("Privacy", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {100, 50});
    SceneObject& backObject =
        panel("Back", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {100, 50});
    backObject.setActive(false);
    button(playObject, &play).addListener([&] {
        privacyObject.setActive(false);
        backObject.setActive(true);
    });
    button(privacyObject, &privacy);
    button(backObject, &back);
    eng().runFrame();

    keys().click({640, 360});
    eng().runFrame();
    EXPECT_EQ(play, 1) << "a press and release inside one frame clicks";

    playObject.setActive(true);
    privacyObject.setActive(true);
    backObject.setActive(false);
    keys().click({640, 560});  // Privacy
    keys().click({640, 360});  // Play, which swaps Privacy for Back
    keys().click({640, 560});  // now Back
    eng().runFrame();
    EXPECT_EQ(privacy, 1);
    EXPECT_EQ(play, 2);
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(backObject.getComponent<Button>()->pressed);
}

TEST_F(UiTest, EachFingerPressesItsOwnButtonAndACanceledTouchDoesNotClick) {
    int left = 0, right = 0;
    button(panel("L", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {100, 100}), &left);
    button(panel("R", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {100, 100}), &right);
    keys().setTouches({Touch{1, {440, 360}, {0, 0}, TouchPhase::Began},
                       Touch{2, {840, 360}, {0, 0}, TouchPhase::Began}});
    eng().runFrame();
    keys().setTouches({Touch{2, {840, 360}, {0, 0}, TouchPhase::Ended},
                       Touch{1, {440, 360}, {0, 0}, TouchPhase::Canceled}});
    eng().runFrame();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
}

}  // namespace

TEST_F(UiTest, APressGrabsASliderWhoseValueFollowsThePointerUntilTheRelease) {
    // 400 px wide, from x 440 to 840, values 0 to 10.
    SceneObject& o = panel("Volume", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    auto& slider = o.addComponent<Slider>();
    slider.maxValue = 10.0f;
    struct Step {
        Vec2 pointer;
        bool held;
        float value;  // expected after the frame
    };
    const Step steps[] = {
        {{540, 360}, true, 2.5f},    // the press sets the value where it lands
        {{800, 500}, true, 9.0f},    // dragging off the slider's height keeps the grab
        {{1200, 360}, true, 10.0f},  // past the end: the maximum
        {{300, 360}, true, 0.0f},    // past the start: the minimum
        {{640, 360}, false, 5.0f},   // the release frame still counts where it happened
        {{800, 360}, false, 5.0f},   // after the release the pointer no longer moves it
    };
    for (const Step& s : steps) {
        keys().setMouse(s.pointer, s.held);
        eng().runFrame();
        EXPECT_FLOAT_EQ(slider.value, s.value) << s.pointer.x;
    }
    // A press beside the slider grabs nothing.
    tap({200, 200});
    keys().setMouse({600, 360}, false);
    eng().runFrame();
    EXPECT_FLOAT_EQ(slider.value, 5.0f);
}

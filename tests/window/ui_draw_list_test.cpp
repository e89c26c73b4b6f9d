// What the UI pass draws: canvas order, hidden and disabled parts, button tints, sliders.
#include "engine/render/ui_draw_list.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_widgets.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

class UiDrawListTest : public testing_support::EngineTest {
protected:
    // Canvases are root objects, so their creation order is the scene order that decides between
    // equal sort orders.
    SceneObject& canvas(const std::string& name, int sortOrder) {
        SceneObject& o = world().createObject(name);
        o.addComponent<Canvas>().sortOrder = sortOrder;
        return o;
    }
    // Adds the RectTransform before the widget and gives it 200 x 50 units, the size the scaled
    // widths below are worked out from. The returned component's object() can serve as the parent
    // of a nested widget.
    template <typename T>
    T& widget(SceneObject& parent, const std::string& name) {
        SceneObject& o = world().createObject(name, &parent);
        RectTransform& rt = o.addComponent<RectTransform>();
        rt.sizeDelta = {200.0f, 50.0f};
        return o.addComponent<T>();
    }
    // Names come in draw order, one for each item, so a widget that draws several parts would
    // appear several times.
    std::vector<std::string> drawnNames() {
        std::vector<UiDrawItem> items;
        collectUiDrawList(world(), items);
        std::vector<std::string> names;
        for (const UiDrawItem& i : items)
            names.push_back(i.object->name());
        return names;
    }
};

// "Top" is created first but has sort order 5, so its overlay comes last. The two canvases at 0
// tie and keep their creation order. Within "First" the walk goes depth first: "label" follows its
// parent "panel" and comes before "sibling".
TEST_F(UiDrawListTest, CanvasesDrawInSortOrderThenSceneOrderChildrenAfterParents) {
    SceneObject& top = canvas("Top", 5);
    SceneObject& first = canvas("First", 0);
    SceneObject& second = canvas("Second", 0);
    widget<Image>(top, "overlay");
    Image& panel = widget<Image>(first, "panel");
    widget<Text>(panel.object(), "label").text = "Play";
    widget<Image>(first, "sibling");
    widget<Image>(second, "later");
    eng().runFrames(1);
    EXPECT_EQ(drawnNames(),
              (std::vector<std::string>{"panel", "label", "sibling", "later", "overlay"}));
}

// Each widget but "shown" has one reason to be left out: an inactive object, an inactive parent, a
// disabled component, an empty text, zero alpha or a disabled canvas. A name that turns up in the
// list therefore points at the rule that broke.
TEST_F(UiDrawListTest, HiddenObjectsDisabledWidgetsAndDisabledCanvasesDrawNothing) {
    SceneObject& c = canvas("Canvas", 0);
    SceneObject& off = canvas("Off", 0);
    Image& hiddenParent = widget<Image>(c, "hidden");
    widget<Image>(hiddenParent.object(), "child of hidden");
    hiddenParent.object().setActive(false);
    widget<Image>(c, "disabled").setEnabled(false);
    widget<Text>(c, "empty text");
    widget<Image>(c, "clear").color.a = 0.0f;
    widget<Image>(c, "shown");
    widget<Image>(off, "in disabled canvas");
    off.getComponent<Canvas>()->setEnabled(false);
    eng().runFrames(1);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"shown"}));
}

TEST_F(UiDrawListTest, ButtonsTintTheirGraphicByState) {
    SceneObject& c = canvas("Canvas", 0);
    Image& img = widget<Image>(c, "button");
    // Green is 0.5 rather than 1 so that a tint multiplied into the image colour can be told from
    // one that replaces it.
    img.color = {1.0f, 0.5f, 1.0f, 1.0f};
    Button& b = img.object().addComponent<Button>();
    b.normalColor = {1.0f, 1.0f, 1.0f, 1.0f};
    b.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    b.disabledColor = {0.6f, 0.6f, 0.6f, 0.5f};
    eng().runFrames(1);
    struct Case {
        bool interactable, pressed;
        Vec4 expected;
    };
    // Expected colours are image colour times state colour, channel by channel: pressed green is
    // 0.5 * 0.5 = 0.25, disabled green 0.5 * 0.6 = 0.3 and disabled alpha 1 * 0.5. The last row
    // shows that a button which is not interactable ignores `pressed`.
    const Case cases[] = {{true, false, {1.0f, 0.5f, 1.0f, 1.0f}},
                          {true, true, {0.5f, 0.25f, 0.5f, 1.0f}},
                          {false, false, {0.6f, 0.3f, 0.6f, 0.5f}},
                          {false, true, {0.6f, 0.3f, 0.6f, 0.5f}}};
    for (const Case& k : cases) {
        b.interactable = k.interactable;
        b.pressed = k.pressed;
        std::vector<UiDrawItem> items;
        collectUiDrawList(world(), items);
        // Stops the test here if the list is empty, since items[0] is read next.
        ASSERT_EQ(items.size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(items[0].color[i], k.expected[i])
                << "interactable " << k.interactable << " pressed " << k.pressed;
    }
}

// At a canvas scale of 2, font size 30 becomes 60 pixels and the 200-unit width becomes 400. The
// slider stands at (0.5 - 0) / (2 - 0) = 0.25 of its range, so the fill covers 100 of the track's
// 400 pixels and the handle is centred on the fill's end.
TEST_F(UiDrawListTest, LabelsScaleWithTheCanvasAndSlidersFillToTheirValue) {
    eng().input().setScreenSize({2560.0f, 1440.0f});  // twice the reference resolution
    SceneObject& c = canvas("Canvas", 0);
    Text& t = widget<Text>(c, "label");
    t.text = "Score";
    t.fontSize = 30;
    Slider& s = widget<Slider>(c, "volume");
    s.minValue = 0.0f;
    s.maxValue = 2.0f;
    s.value = 0.5f;
    eng().runFrames(1);
    std::vector<UiDrawItem> items;
    collectUiDrawList(world(), items);
    // The indices below depend on this count: one item for the label, three for the slider.
    ASSERT_EQ(items.size(), 4u);  // label, then track, fill, handle
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Label);
    EXPECT_FLOAT_EQ(items[0].fontPixels, 60.0f);
    EXPECT_FLOAT_EQ(items[0].rect.size.x, 400.0f);
    const Rect track = items[1].rect;
    const Rect fill = items[2].rect;
    EXPECT_FLOAT_EQ(track.size.x, 400.0f);
    EXPECT_FLOAT_EQ(fill.size.x, 100.0f);  // a quarter of the way
    EXPECT_FLOAT_EQ(items[3].rect.center().x, track.min.x + 100.0f);
}

}  // namespace
}  // namespace engine

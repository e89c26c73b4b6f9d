/*
 * Flattens the active canvases into a list of quads whose order is the drawing order. Canvases are
 * sorted first, then each tree is walked depth first, with an object's own items appended before
 * those of its children. Rectangles come from the layout code already in pixels, so the canvas
 * scale is passed down only to size text.
 */
#include "engine/render/ui_draw_list.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

namespace {

const Vec4 kSliderTrack{0.22f, 0.24f, 0.3f, 0.9f};
const Vec4 kSliderFill{0.3f, 0.68f, 1.0f, 1.0f};
const Vec4 kSliderHandle{0.96f, 0.96f, 0.98f, 1.0f};

Vec4 buttonTint(const Button& b) {
    // Tested before the held state, so a button disabled while pressed shows its disabled colour.
    if (!b.interactable) return b.disabledColor;
    return b.pressed ? b.pressedColor : b.normalColor;
}

void addSlider(const Slider& s, const Rect& r, std::vector<UiDrawItem>& out) {
    const float span = s.maxValue - s.minValue;
    // The span may be negative: with minimum 10, maximum 0 and value 2 this gives 0.8. Only a zero
    // span needs the guard against division.
    const float t = span != 0.0f ? std::clamp((s.value - s.minValue) / span, 0.0f, 1.0f) : 0.0f;
    const float trackHeight = r.size.y * 0.35f;
    const Rect track{{r.min.x, r.center().y - trackHeight * 0.5f}, {r.size.x, trackHeight}};
    out.push_back(
        {UiDrawItem::Kind::Solid, track, kSliderTrack, nullptr, nullptr, 0.0f, &s.object()});
    out.push_back({UiDrawItem::Kind::Solid,
                   {track.min, {track.size.x * t, track.size.y}},
                   kSliderFill,
                   nullptr,
                   nullptr,
                   0.0f,
                   &s.object()});
    // The handle is a square as tall as the slider, centred on the value, so at either end half of
    // it hangs outside the rectangle.
    const float knob = r.size.y;
    out.push_back({UiDrawItem::Kind::Solid,
                   {{r.min.x + r.size.x * t - knob * 0.5f, r.min.y}, {knob, knob}},
                   kSliderHandle,
                   nullptr,
                   nullptr,
                   0.0f,
                   &s.object()});
}

void addObject(const SceneObject& o, float scale, std::vector<UiDrawItem>& out) {
    // Returning here also skips everything below the object.
    if (!o.activeInHierarchy()) return;
    const RectTransform* rt = o.getComponent<RectTransform>();
    // An object without a rectangle draws nothing itself, but its children are still visited.
    if (rt) {
        const Rect r = rt->screenRect();
        Vec4 tint{1.0f};
        if (const Button* b = o.getComponent<Button>(); b && b->enabled()) tint = buttonTint(*b);
        if (const Graphic* g = o.getComponent<Graphic>(); g && g->enabled()) {
            const Vec4 color = g->color * tint;
            // The derived types are tested first; what remains, such as an Image, becomes a solid
            // quad. A font size of 28 at scale 1.5 gives 42 pixels.
            if (const auto* text = dynamic_cast<const Text*>(g)) {
                if (!text->text.empty() && color.a > 0.0f)
                    out.push_back({UiDrawItem::Kind::Label, r, color, nullptr, text,
                                   static_cast<float>(text->fontSize) * scale, &o});
            } else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
                if (color.a > 0.0f)
                    out.push_back(
                        {UiDrawItem::Kind::Image, r, color, raw->texture, nullptr, 0.0f, &o});
            } else if (color.a > 0.0f) {
                out.push_back({UiDrawItem::Kind::Solid, r, color, nullptr, nullptr, 0.0f, &o});
            }
        }
        if (const Slider* s = o.getComponent<Slider>(); s && s->enabled() && o.children().empty())
            addSlider(*s, r, out);
    }
    // A nested canvas has its own entry in the sorted list, so descending into it here would draw
    // it twice.
    for (const SceneObject* child : o.children())
        if (!child->getComponent<Canvas>()) addObject(*child, scale, out);
}

}  // namespace

void collectUiDrawList(const World& world, std::vector<UiDrawItem>& out) {
    std::vector<Canvas*> canvases;
    world.findComponents<Canvas>(canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        // Equal sort orders fall back to scene order, which keeps the layering independent of the
        // order in which the canvases were found.
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->object().order() < b->object().order();
    });
    for (const Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        addObject(c->object(), c->scaleFactor(), out);
    }
}

}  // namespace engine

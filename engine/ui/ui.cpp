/*
 * Lays out the user interface, routes pointer input to it and lists the widgets' reflected fields.
 * Rectangles are computed on demand from the canvas downwards, and hit testing uses those same
 * screen rectangles. Each frame the event system handles presses and releases in order, then moves
 * the grabbed sliders. Between frames it remembers held widgets by pointer id and handle, and
 * resolves the handle again at each use. Value changes and clicks go out through the widgets' own
 * methods, which raise the scene-wired events.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

// ---- Canvas ---------------------------------------------------------------------------------

float Canvas::scaleFactorFor(Vec2 screen) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // With a 1280 by 720 reference and a 2560 by 720 screen the logs are 1 and 0; a match of 0.5
    // blends them to 0.5, giving a scale of about 1.41.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(w + (h - w) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(engine().input().screenSize());
}

// ---- RectTransform --------------------------------------------------------------------------

Rect RectTransform::rectIn(const Rect& parent) const {
    const Vec2 aMin = parent.min + parent.size * anchorMin;
    const Vec2 aMax = parent.min + parent.size * anchorMax;
    // Anchors at 0 and 1 stretch with the parent: in a parent 1280 wide, a size delta of -20 gives
    // 1260. Coinciding anchors have no span, so the delta is then the whole size.
    const Vec2 size = (aMax - aMin) + sizeDelta;
    const Vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    // For a centred 100-unit box in that parent the pivot point is 640, and stepping back half the
    // size puts the left edge at 590.
    return {pivotPoint - size * pivot, size};
}

Canvas* RectTransform::canvas() const {
    return object().getComponentInParent<Canvas>();
}

Rect RectTransform::screenRect() const {
    // Walk up to the canvas, then lay out downwards in reference units.
    std::vector<const RectTransform*> chain;
    const Canvas* root = nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        // Checked before the object's own rectangle is collected, so a RectTransform on the canvas
        // object does not take part: the canvas area is always the full screen.
        if (const Canvas* c = o->getComponent<Canvas>()) {
            root = c;
            break;
        }
        if (const RectTransform* rt = o->getComponent<RectTransform>()) chain.push_back(rt);
    }
    const Vec2 screen = engine().input().screenSize();
    const float scale = root ? root->scaleFactorFor(screen) : 1.0f;
    // Dividing by the scale gives the screen in reference units, the space the offsets and sizes
    // are written in. The result is multiplied back to pixels at the end.
    Rect r{Vec2(0.0f), screen / scale};
    // The chain was gathered from the object upwards, so it is walked backwards to lay out each
    // parent before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        r = (*it)->rectIn(r);
    return {r.min * scale, r.size * scale};
}

// ---- Button and Slider ----------------------------------------------------------------------

void Button::click() {
    // Checked here as well as in the event system, because a click can also arrive through the
    // reflected operation or a direct call.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.raise(world());
    // Handlers may add handlers; run the ones present at the click.
    const auto handlers = listeners_;
    for (const auto& h : handlers)
        h();
}

void Slider::setValue(float v) {
    // Ordering the ends first allows a slider whose minimum exceeds its maximum; std::clamp
    // requires its lower bound not to exceed the upper.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    // A held pointer sets the value again every frame, so without this test a motionless drag
    // would keep raising the event.
    if (v == value) return;
    value = v;
    onValueChanged.raise(world());
}

// ---- EventSystem ----------------------------------------------------------------------------

namespace {

// Appends parents before children, so later entries lie on top. A button without a graphic that
// takes presses still counts as a target, and the else keeps an object from being listed twice.
void collectTargets(const SceneObject& o, std::vector<const SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (const Graphic* g = o.getComponent<Graphic>(); g && g->enabled() && g->raycastTarget)
        out.push_back(&o);
    else if (const Button* b = o.getComponent<Button>(); b && b->enabled())
        out.push_back(&o);
    for (const SceneObject* child : o.children()) {
        if (const Canvas* nested = child->getComponent<Canvas>(); nested) continue;
        collectTargets(*child, out);
    }
}

}  // namespace

const SceneObject* EventSystem::targetAt(Vec2 point) const {
    std::vector<Canvas*> canvases;
    world().findComponents<Canvas>(canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    // Topmost first: the last canvas drawn, the last target drawn in it.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        if (!(*c)->isActiveAndEnabled()) continue;
        std::vector<const SceneObject*> targets;
        for (const SceneObject* child : (*c)->object().children())
            collectTargets(*child, targets);
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            const RectTransform* rt = (*t)->getComponent<RectTransform>();
            // The first hit ends the search, so a panel that takes presses blocks a button beneath
            // it even if the panel itself reacts to nothing.
            if (rt && rt->screenRect().contains(point)) return *t;
        }
    }
    return nullptr;
}

Button* EventSystem::buttonAt(Vec2 point) const {
    const SceneObject* target = targetAt(point);
    // The target is often a graphic inside the button, so the search goes upwards. It stops at the
    // nearest button: if that one is not interactable, no button further up is tried.
    Button* b = target ? target->getComponentInParent<Button>() : nullptr;
    return (b && b->interactable && b->isActiveAndEnabled()) ? b : nullptr;
}

Slider* EventSystem::sliderAt(Vec2 point) const {
    const SceneObject* target = targetAt(point);
    Slider* s = target ? target->getComponentInParent<Slider>() : nullptr;
    return (s && s->isActiveAndEnabled()) ? s : nullptr;
}

void EventSystem::update() {
    for (const PointerEvent& e : engine().input().pointerEvents())
        e.pressed ? press(e) : release(e);
    // Runs after the events, so a slider grabbed in this frame already follows the pointer's
    // current position.
    drag();
}

void EventSystem::drag() {
    const Input& in = engine().input();
    for (const auto& [pointer, handle] : dragged_) {
        Vec2 at = in.mousePosition();
        // Pointer 0 keeps the mouse position; other ids are looked up among the current touches.
        for (int i = 0; pointer != 0 && i < in.touchCount(); ++i)
            if (in.getTouch(i).fingerId == pointer) at = in.getTouch(i).position;
        slideTo(handle, at);
    }
}

void EventSystem::slideTo(Handle sliderHandle, Vec2 point) {
    // The slider may have been destroyed since it was grabbed; the handle then yields no slider
    // and the move is dropped.
    auto* slider = dynamic_cast<Slider*>(world().resolveComponent(sliderHandle));
    if (!slider || !slider->isActiveAndEnabled()) return;
    const RectTransform* rt = slider->object().getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    if (r.size.x <= 0.0f) return;
    // A slider starting at 100 and 200 wide, pressed at 150, gives 0.25, or 2.5 on a range of 0 to
    // 10. Only the horizontal position counts, and beyond the ends the value stays at the limit.
    const float t = std::clamp((point.x - r.min.x) / r.size.x, 0.0f, 1.0f);
    slider->setValue(slider->minValue + t * (slider->maxValue - slider->minValue));
}

void EventSystem::press(const PointerEvent& e) {
    // Marked as canceled, so it clears what the pointer held without clicking a button or moving a
    // slider.
    release({e.pointerId, e.position, false, true});  // a release we never saw
    // Buttons are tried first, so a button placed inside a slider takes the press instead of
    // starting a drag.
    if (Button* b = buttonAt(e.position)) {
        b->pressed = true;
        pressed_.emplace_back(e.pointerId, b->handle());
    } else if (Slider* s = sliderAt(e.position)) {
        dragged_.emplace_back(e.pointerId, s->handle());
        slideTo(s->handle(), e.position);
    }
}

void EventSystem::release(const PointerEvent& e) {
    std::erase_if(dragged_, [&](const auto& d) {
        if (d.first != e.pointerId) return false;
        if (!e.canceled) slideTo(d.second, e.position);  // where the pointer let go
        return true;
    });
    const auto it = std::find_if(pressed_.begin(), pressed_.end(),
                                 [&](const auto& p) { return p.first == e.pointerId; });
    if (it == pressed_.end()) return;
    // Copied out because erasing the entry invalidates the iterator. The entry is gone before any
    // click handler runs.
    const Handle held = it->second;
    pressed_.erase(it);
    if (auto* b = dynamic_cast<Button*>(world().resolveComponent(held))) {
        b->pressed = false;
        // The hit test is repeated at the release point, so sliding off the button, covering it or
        // disabling it while held prevents the click.
        if (!e.canceled && buttonAt(e.position) == b) b->click();
    }
}

void Slider::describe(TypeBuilder<Slider>& type) {
    type.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged);
}

void Button::describe(TypeBuilder<Button>& type) {
    // Besides its fields, the button registers an operation, which lets reflection invoke the
    // click by name.
    type.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .op("click", &Button::click);
}

void Text::describe(TypeBuilder<Text>& type) {
    // The base call brings in the colour and raycast flag described by Graphic, so only the
    // label's own fields are listed here.
    type.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

void Image::describe(TypeBuilder<Image>& type) {
    type.base<Graphic>();
}

void RawImage::describe(TypeBuilder<RawImage>& type) {
    type.base<Graphic>().field("texture", &RawImage::texture);
}

void Graphic::describe(TypeBuilder<Graphic>& type) {
    type.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void RectTransform::describe(TypeBuilder<RectTransform>& type) {
    // Layout reads these values afresh on each query and caches nothing, so a change shows in the
    // next rectangle asked for.
    type.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder);
}

}  // namespace engine

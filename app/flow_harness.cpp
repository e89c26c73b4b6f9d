// flow_harness — player-like steps on a running engine.
#include "app/flow_harness.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"

namespace curbside {

FlowHarness::FlowHarness(engine::Engine& engine) : engine_(engine) {
    previous_ = engine_.input().source();
    engine_.input().setSource(&input_);
}

FlowHarness::~FlowHarness() {
    engine_.input().setSource(previous_);
}

engine::SceneObject* FlowHarness::findObject(std::string_view name) const {
    if (engine::SceneObject* o = engine_.world().find(name)) return o;
    return engine_.world().findIncludingInactive(name);
}

std::string FlowHarness::press(std::string_view name) {
    engine::SceneObject* o = engine_.world().find(name);
    if (!o) {
        return engine_.world().findIncludingInactive(name)
                   ? "'" + std::string(name) + "' is not active"
                   : "no object named '" + std::string(name) + "'";
    }
    auto* button = o->getComponent<engine::Button>();
    if (!button) return "'" + std::string(name) + "' has no button";
    if (!button->interactable) return "button '" + std::string(name) + "' is not interactable";
    if (!button->enabled()) return "button '" + std::string(name) + "' is disabled";
    button->click();
    engine_.runFrame();
    return {};
}

void FlowHarness::tap(engine::Vec2 point) {
    input_.setMouse(point, true);
    engine_.runFrame();
    input_.setMouse(point, false);
    engine_.runFrame();
}

bool FlowHarness::screenCentreOf(std::string_view name, engine::Vec2& out) const {
    engine::SceneObject* o = findObject(name);
    const auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    out = rect->screenRect().center();
    return true;
}

bool FlowHarness::waitGame(double seconds, double maxRealSeconds) {
    const double until = engine_.time().time + seconds - 1e-9;
    return engine_.runUntil([&] { return engine_.time().time >= until; }, maxRealSeconds);
}

}  // namespace curbside

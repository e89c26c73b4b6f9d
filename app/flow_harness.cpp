// flow_harness — player-like steps on a running engine.
#include "app/flow_harness.h"

#include <algorithm>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "game/level/AnotherCamera.h"
#include "game/level/Camera_Orb.h"
#include "game/scene_tags.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"

namespace curbside {

// Plays a user's part on a running engine: the steps change scripted input or scene objects, and
// press, tap and call also run the frames that let the change take effect. Steps that can be
// refused return the reason as text, empty on success, so a caller can report it and go on. The
// previous input source is saved before the harness installs its own and is put back on
// destruction. The engine must therefore outlive the harness, and nested harnesses must end in
// reverse order.
FlowHarness::FlowHarness(engine::Engine& engine) : engine_(engine) {
    previous_ = engine_.input().source();
    engine_.input().setSource(&input_);
}

FlowHarness::~FlowHarness() {
    engine_.input().setSource(previous_);
}

// press and waitUntilActive ask world().find directly instead, because the inactive fallback here
// would hide the difference they test for.
engine::SceneObject* FlowHarness::findObject(std::string_view name) const {
    if (engine::SceneObject* o = engine_.world().find(name)) return o;
    return engine_.world().findIncludingInactive(name);
}

std::string FlowHarness::press(std::string_view name) {
    engine::SceneObject* o = engine_.world().find(name);
    if (!o) {
        // The second lookup just words the refusal: a hidden object is told apart from a wrong
        // name.
        return engine_.world().findIncludingInactive(name)
                   ? "'" + std::string(name) + "' is not active"
                   : "no object named '" + std::string(name) + "'";
    }
    auto* button = o->getComponent<engine::Button>();
    if (!button) return "'" + std::string(name) + "' has no button";
    // click() is called directly, not through a pointer event, so the states that should refuse a
    // player are tested here first.
    if (!button->interactable) return "button '" + std::string(name) + "' is not interactable";
    if (!button->enabled()) return "button '" + std::string(name) + "' is disabled";
    button->click();
    engine_.runFrame();
    return {};
}

// Down and up each need their own frame; set back to back, the release would overwrite the press
// before a frame had read it.
void FlowHarness::tap(engine::Vec2 point) {
    input_.setMouse(point, true);
    engine_.runFrame();
    input_.setMouse(point, false);
    engine_.runFrame();
}

// An inactive object's rectangle is accepted too; `out` stays untouched on false.
bool FlowHarness::screenCentreOf(std::string_view name, engine::Vec2& out) const {
    engine::SceneObject* o = findObject(name);
    const auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    out = rect->screenRect().center();
    return true;
}

bool FlowHarness::waitGame(double seconds, double maxRealSeconds) {
    // The small slack absorbs rounding in the summed clock: ten frames of 0.1 s add up to
    // 0.9999999999999999, and a wait of 1 s would otherwise run an eleventh.
    const double until = engine_.time().time + seconds - 1e-9;
    return engine_.runUntil([&] { return engine_.time().time >= until; }, maxRealSeconds);
}

bool FlowHarness::waitUntilActive(std::string_view name, double gameSeconds,
                                  double maxRealSeconds) {
    const double until = engine_.time().time + gameSeconds - 1e-9;
    auto active = [&] { return engine_.world().find(name) != nullptr; };
    // The wait ends on success and on timeout alike, so its result is ignored and the object is
    // looked up once more.
    engine_.runUntil([&] { return active() || engine_.time().time >= until; }, maxRealSeconds);
    return active();
}

std::string FlowHarness::place(std::string_view name, engine::Vec3 position, float yawDegrees) {
    engine::SceneObject* o = findObject(name);
    if (!o) return "no object named '" + std::string(name) + "'";
    o->setPosition(position);
    o->setEulerAngles({0.0f, yawDegrees, 0.0f});
    // Without this the body would leave the new place with its old speed and spin.
    if (auto* body = o->getComponent<engine::Rigidbody>()) {
        body->setVelocity(engine::Vec3(0.0f));
        body->setAngularVelocity(engine::Vec3(0.0f));
    }
    return {};
}

std::string FlowHarness::call(std::string_view name, std::string_view type,
                              std::string_view operation) {
    engine::SceneObject* o = findObject(name);
    if (!o) return "no object named '" + std::string(name) + "'";
    const engine::TypeInfo* wanted = engine_.registry().find(type);
    if (!wanted) return "no component type '" + std::string(type) + "'";
    engine::Component* target = nullptr;
    for (const auto& c : o->components()) {
        // Walks from the component's own type up its bases, so naming a base type also finds a
        // derived component; the first match in component order wins.
        for (const engine::TypeInfo* t = &c->type(); t && !target; t = t->base())
            if (t == wanted) target = c.get();
        if (target) break;
    }
    if (!target) return "'" + std::string(name) + "' has no " + std::string(type);
    // Searched on the type the caller named, not on the component's own type.
    const engine::Operation* op = wanted->findOperation(operation);
    if (!op) return std::string(type) + " has no operation '" + std::string(operation) + "'";
    if (op->takesText)
        return std::string(type) + "." + std::string(operation) + " needs a text argument";
    op->call(*target, {});
    engine_.runFrame();
    return {};
}

vehicle::VehicleController* FlowHarness::drivenVehicle() const {
    std::vector<engine::SceneObject*> players;
    engine_.world().findAllWithTag(game::tags::kPlayer, players);
    for (engine::SceneObject* o : players)
        if (auto* controller = o->getComponent<vehicle::VehicleController>()) return controller;
    return nullptr;
}

engine::SceneObject* FlowHarness::cameraTarget(std::string& why) const {
    std::vector<engine::Camera*> cameras;
    engine_.world().findComponents<engine::Camera>(cameras);
    engine::Camera* drawn = nullptr;
    // The strict comparison keeps the first camera on a tie: depths 0, 1, 1 pick the second.
    for (engine::Camera* c : cameras)
        if (c->enabled() && (!drawn || c->depth > drawn->depth)) drawn = c;
    if (!drawn) {
        why = "no camera is drawn";
        return nullptr;
    }
    const std::string cameraName = drawn->object().name();
    // An orbit view circles its target.
    if (const auto* orbit = drawn->object().getComponent<game::AnotherCamera>()) {
        if (!orbit->target) why = "the orbit camera '" + cameraName + "' has no target";
        return orbit->target;
    }
    if (const auto* orbit = drawn->object().getComponent<game::Camera_Orb>()) {
        if (!orbit->target) why = "the orbit camera '" + cameraName + "' has no target";
        return orbit->target;
    }
    const auto* chase = drawn->object().getComponent<vehicle::ChaseCamera>();
    if (!chase) {
        why = "the drawn camera '" + cameraName + "' follows nothing";
        return nullptr;
    }
    // A switched-off chase camera can still hold a playerCar, so it must be refused before that
    // field is read.
    if (!chase->enabled()) {
        why = "the chase camera on '" + cameraName + "' is switched off";
        return nullptr;
    }
    if (!chase->playerCar) why = "the chase camera on '" + cameraName + "' has no target";
    return chase->playerCar;
}

FlowHarness::Plays FlowHarness::playsSince(std::string_view name, uint64_t since) const {
    const auto& log = engine_.audio().playLog();
    const uint64_t first = engine_.audio().playsStarted() - log.size();  // number of log[0]
    Plays plays;
    // With 100 starts and 64 log entries, log[0] is number 36, so `since` 50 begins at index 14. A
    // `since` below 36 begins at 0, which also keeps the unsigned subtraction from wrapping.
    for (size_t i = since > first ? since - first : 0; i < log.size(); ++i) {
        if (log[i].object != name) continue;
        ++(log[i].clip.empty() ? plays.silent : plays.heard);
    }
    return plays;
}

}  // namespace curbside

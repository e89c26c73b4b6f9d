// BoatJetty — car to boat and back at the jetty; see the header.
#include "game/water/BoatJetty.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/ChangeCar.h"
#include "game/scene_tags.h"
#include "game/water/BoatController.h"

namespace game {

namespace {
constexpr const char* kUntagged = "Untagged";

// Clears both velocities because a moved body would otherwise carry its old speed and spin into
// the new place.
void placeAt(engine::SceneObject& o, const engine::SceneObject& mark) {
    o.setPosition(mark.position());
    o.setRotation(mark.rotation());
    if (auto* body = o.getComponent<engine::Rigidbody>()) {
        body->setVelocity(engine::Vec3(0.0f));
        body->setAngularVelocity(engine::Vec3(0.0f));
    }
}
}  // namespace

void BoatJetty::start() {
    if (!boat || !berth || !carReturn)
        log().warning("BoatJetty on '{0}': boat, berth and carReturn are needed", object().name());
}

void BoatJetty::onTriggerEnter(engine::Collider& other) {
    if (!boat || !berth || !carReturn) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    // The collider may sit on a part of the vehicle, so the object of its body is the one compared
    // and tagged.
    engine::SceneObject& vehicle = body ? body->object() : other.object();
    // The boat is tested first because it carries the player tag while driven; when it is not
    // being driven, its entry is ignored.
    if (&vehicle == boat) {
        if (boating()) land();
    } else if (!boating() && vehicle.compareTag(tags::kPlayer)) {
        board(vehicle);
    }
}

// Storing the car is what makes boating() true, and land() needs the pointer to bring the same
// vehicle back.
void BoatJetty::board(engine::SceneObject& car) {
    car_ = &car;
    car.setActive(false);
    for (engine::SceneObject* c : carControls)
        if (c) c->setActive(false);
    placeAt(*boat, *berth);
    // The car is already switched off here, so two active vehicles do not both answer to the
    // player tag.
    boat->setTag(tags::kPlayer);
    if (auto* controller = boat->getComponent<BoatController>()) controller->canControl = true;
    ChangeCar::camStart = true;
    log().info("BoatJetty: '{0}' left on the jetty, the boat is driven", car.name());
}

// Call only while boating, since `car_` is used unchecked. It is cleared after its last use, and
// from then on the jetty accepts a car again.
void BoatJetty::land() {
    if (auto* controller = boat->getComponent<BoatController>()) controller->moor();
    boat->setTag(kUntagged);
    car_->setActive(true);
    placeAt(*car_, *carReturn);
    for (engine::SceneObject* c : carControls)
        if (c) c->setActive(true);
    log().info("BoatJetty: the boat is moored, '{0}' is driven again", car_->name());
    car_ = nullptr;
    ChangeCar::camStart = true;
}

void BoatJetty::describe(engine::TypeBuilder<BoatJetty>& type) {
    type.field("boat", &BoatJetty::boat)
        .field("berth", &BoatJetty::berth)
        .field("carReturn", &BoatJetty::carReturn)
        .field("carControls", &BoatJetty::carControls);
}

}  // namespace game

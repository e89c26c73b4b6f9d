// BoatJetty — the jetty where the driver leaves the car for the boat, and comes back to it.
//
// A trigger at the jetty's head. A road vehicle tagged "Player" that drives in is switched off;
// the boat, moored beyond the head, is put at `berth`, takes the tag "Player" and the controls,
// and the vehicle camera takes it up (the swap request of ChangeCar). When the boat later comes
// back into the trigger it is moored where it is (tag and controls off) and the car stands at
// `carReturn` again, facing inland. Buttons only a car uses (`carControls`) hide while the boat
// is driven. The berth and the return place lie outside the trigger, so a swap never triggers
// the next one.
// Depends on: BoatController, ChangeCar (camStart), the scene tree and trigger callbacks.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class BoatJetty : public engine::Behaviour {
public:
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Reflected fields, under the names the scene data uses.
    static void describe(engine::TypeBuilder<BoatJetty>& type);

    engine::SceneObject* boat = nullptr;            // carries BoatController
    engine::SceneObject* berth = nullptr;           // where the boat is taken from the jetty
    engine::SceneObject* carReturn = nullptr;       // where the car waits on land
    std::vector<engine::SceneObject*> carControls;  // buttons hidden while boating

    bool boating() const { return car_ != nullptr; }

private:
    void board(engine::SceneObject& car);
    void land();

    engine::SceneObject* car_ = nullptr;  // the vehicle left on land while the boat is driven
};

}  // namespace game

// TargetAim — the passenger waiting at the pick-up point.
//
// Hides the four seated copies of her at start (one sits in each vehicle model), faces the
// vehicle every frame, and when the vehicle touches her: boards it if she was called (her
// animator's "Run" is set), which shows the seated copies so the one in the driven vehicle is
// seen; else the level is lost, since the driver ran into a passenger who was not called.
// Depends on: Animator, Player (LoseLevl), the world's tag look-ups.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class TargetAim : public engine::Behaviour {
public:
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<TargetAim>& type);

    engine::SceneObject* CargirlGreen = nullptr;  // seated in the first vehicle model
    engine::SceneObject* CargirlArmy = nullptr;   // seated in the second
    engine::SceneObject* CargirlBlue = nullptr;   // seated in the third
    engine::SceneObject* CargirlArmy2 = nullptr;  // seated in the fourth

private:
    void showSeated(bool shown);

    engine::SceneObject* player = nullptr;  // the vehicle found at start
};

}  // namespace game

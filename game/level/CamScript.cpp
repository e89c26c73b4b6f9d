// CamScript — first-run intro camera; see the header.
#include "game/level/CamScript.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/platform/settings_store.h"
#include "game/state/settings_keys.h"
#include "vehicle/chase_camera.h"

namespace game {

// Picks one of two ways into the same func(): a non-zero first-time flag runs it within start(),
// while zero leaves the animator flying and schedules it by name after kIntroSeconds.
void CamScript::start() {
    if (settings().getInt(keys::kGameFirstTime) != 0)
        func();
    else
        invoke("func", kIntroSeconds);
}

void CamScript::func() {
    if (auto* animator = object().getComponent<engine::Animator>()) animator->setEnabled(false);
    if (auto* camera = object().getComponent<vehicle::ChaseCamera>()) camera->setEnabled(true);
    // Stored only at the hand-over, so a level left during the flight leaves the flag unset.
    settings().setInt(keys::kGameFirstTime, 1);
}

void CamScript::describe(engine::TypeBuilder<CamScript>& type) {
    type.op("func", &CamScript::func);
}

}  // namespace game

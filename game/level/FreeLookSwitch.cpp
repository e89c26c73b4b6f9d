// FreeLookSwitch — the free-look view's switch; see the header.
#include "game/level/FreeLookSwitch.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "game/level/AnotherCamera.h"
#include "game/level/orbit_pose.h"
#include "game/scene_tags.h"

namespace game {

void FreeLookSwitch::update() {
    if (input().getKeyDown(kKey)) Toggle();
}

void FreeLookSwitch::Toggle() {
    if (!view) return;
    if (view->activeSelf()) {
        view->setActive(false);
        return;
    }
    auto* orbit = view->getComponent<AnotherCamera>();
    engine::SceneObject* vehicle = world().findWithTag(tags::kPlayer);
    if (!orbit || !vehicle) return;
    orbit->target = vehicle;
    float yaw = orbit->yaw(), pitch = orbit->pitch();
    if (!started_ && chaseCamera) {
        const engine::Vec3 angles = chaseCamera->eulerAngles();
        yaw = signedDegrees(angles.y);
        pitch = clampOrbitAngle(signedDegrees(angles.x), orbit->yMinLimit, orbit->yMaxLimit);
    }
    // The orbit reads its angles from this pose when it first starts, so a drag turns it from
    // here without a jump.
    placeOnOrbit(*view, vehicle->position(), yaw, pitch, orbit->distance);
    started_ = true;
    view->setActive(true);
}

void FreeLookSwitch::describe(engine::TypeBuilder<FreeLookSwitch>& type) {
    type.field("view", &FreeLookSwitch::view)
        .field("chaseCamera", &FreeLookSwitch::chaseCamera)
        .op("Toggle", &FreeLookSwitch::Toggle);
}

}  // namespace game

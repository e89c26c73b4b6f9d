/*
 * Looks through the pointer events on each update and opens the promoted game's store page on the
 * first press that reaches this object. pressedAt decides whether a press counts, and TaskOnClick
 * does the opening, so scene data can also trigger it by name.
 */
#include "services/ads/Three_D_Ads_Offline.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_ray.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/event_system.h"
#include "services/ads/promo_store_link.h"

namespace services {

void Three_D_Ads_Offline::describe(engine::TypeBuilder<Three_D_Ads_Offline>& type) {
    type.field("packageName", &Three_D_Ads_Offline::packageName)
        .op("TaskOnClick", &Three_D_Ads_Offline::TaskOnClick);
}

void Three_D_Ads_Offline::update() {
    for (const engine::PointerEvent& e : input().pointerEvents())
        if (e.pressed && pressedAt(e.position)) {
            TaskOnClick(packageName);
            // Stops at the first hit, so two fingers landing in the same update open the page
            // once.
            return;
        }
}

bool Three_D_Ads_Offline::pressedAt(engine::Vec2 screenPoint) const {
    const auto* ui = world().findComponent<engine::EventSystem>();
    // Checked before the ray cast, so a button drawn over the object takes the press. A world
    // without an EventSystem skips this test.
    if (ui && ui->pointerOverUi(screenPoint)) return false;
    const engine::Camera* camera = engine::drawingCamera(world());
    engine::PhysicsWorld* physics = engine::physicsOf(engine());
    if (!camera || !physics) return false;
    const engine::Ray ray = engine::screenPointToRay(*camera, screenPoint, input().screenSize());
    engine::RaycastHit hit;
    // The ray ends at the camera's far plane, so nothing beyond the drawn range can be pressed.
    if (!physics->raycast(ray.origin, ray.direction, camera->farClip, hit)) return false;
    return hit.object() == &object();
}

void Three_D_Ads_Offline::TaskOnClick(const std::string& targetAddress) {
    promo::openStorePage(app(), log(), targetAddress, promo::kProductName);
}

}  // namespace services

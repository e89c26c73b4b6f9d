/*
 * Picks the camera with the highest depth and maps a screen point to a world-space ray through its
 * view.
 */
#include "engine/render/camera_ray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

Camera* drawingCamera(const World& world) {
    std::vector<Camera*> cameras;
    world.findComponents<Camera>(cameras);
    Camera* best = nullptr;
    // The strict comparison keeps the first camera found when depths tie.
    for (Camera* c : cameras)
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Ray screenPointToRay(const Camera& camera, Vec2 screenPoint, Vec2 screenSize) {
    // Sizes below one pixel count as one, so an empty screen cannot cause a division by zero here
    // or in the aspect ratio.
    const float width = std::max(screenSize.x, 1.0f);
    const float height = std::max(screenSize.y, 1.0f);
    const float tanHalfFov =
        std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // The renderer's projection: vertical field of view, left-handed, +z forward.
    const float x = (2.0f * screenPoint.x / width - 1.0f) * tanHalfFov * (width / height);
    const float y = (2.0f * screenPoint.y / height - 1.0f) * tanHalfFov;
    const SceneObject& eye = camera.object();
    return {eye.position(), glm::normalize(eye.rotation() * Vec3(x, y, 1.0f))};
}

}  // namespace engine

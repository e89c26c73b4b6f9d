// camera_ray — which camera the player looks through, and the ray under a screen point.
//
// Owns: the pick of the drawing camera (the enabled camera with the highest depth, as the
// renderer chooses it) and the ray from that camera's eye through a pixel, for presses on
// objects in the 3D scene.
// Depends on: world, mesh_renderer.h (Camera).
#pragma once

#include "engine/core/math.h"

namespace engine {

class Camera;
class World;

struct Ray {
    Vec3 origin{0.0f};                 // the camera's eye
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// The camera the renderer draws from, or null when no camera is enabled.
Camera* drawingCamera(const World& world);

// The ray through `screenPoint` (pixels, origin bottom left) on a screen of `screenSize`.
Ray screenPointToRay(const Camera& camera, Vec2 screenPoint, Vec2 screenSize);

}  // namespace engine

// collision — what physics reports to behaviours: a contact between two solid colliders and
// the first collider a ray cast meets.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// Handed to onCollisionEnter of the behaviours on each side; `collider` is the other side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, null for a static collider
    SceneObject* object = nullptr;   // its object
    Vec3 point{0.0f};                // a contact point, world space
    Vec3 normal{0.0f};               // contact normal, pointing towards the receiver
    Vec3 relativeVelocity{0.0f};     // velocity of the other side relative to the receiver
    std::string description;         // one line for logs: who touched whom and where
};

struct RaycastHit {
    Collider* collider = nullptr;  // first collider along the ray; null when nothing was hit
    Vec3 point{0.0f};              // where the ray met it
    Vec3 normal{0.0f};             // surface normal there
    float distance = 0.0f;         // from the ray's origin

    SceneObject* object() const;   // the collider's object
    Rigidbody* rigidbody() const;  // the body the collider belongs to, if any
};

}  // namespace engine

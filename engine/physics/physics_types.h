// physics_types — the small value types of the physics layer: force modes, movement locks,
// interpolation modes and world-space bounding boxes.
//
// The numeric values of the enums are the ones scene files store.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// How addForce and its relatives treat their vector.
enum class ForceMode : int32_t {
    Force = 0,           // newtons, continuous over the coming physics step
    Acceleration = 5,    // metres per second², continuous, independent of mass
    Impulse = 1,         // newton seconds, at once
    VelocityChange = 2,  // metres per second, at once, independent of mass
};

// Movement locks, a bit set along the world axes.
enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool any(RigidbodyConstraints c) {
    return static_cast<int32_t>(c) != 0;
}

// How a body's object is posed between physics steps.
enum class RigidbodyInterpolation : int32_t {
    None = 0,         // the pose of the last step
    Interpolate = 1,  // between the last two steps, one step behind
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0.0f};  // lowest corner
    Vec3 max{0.0f};  // highest corner

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
};

}  // namespace engine

// callbacks — the set of lifecycle callbacks a component type defines.
//
// The mask is computed at compile time from which virtual callbacks a type overrides, so the
// world dispatches each callback only to the components that define it, from flat lists.
#pragma once

#include <cstdint>

namespace engine {

enum Callback : uint32_t {
    kAwake = 1u << 0,
    kOnEnable = 1u << 1,
    kStart = 1u << 2,
    kFixedUpdate = 1u << 3,
    kUpdate = 1u << 4,
    kLateUpdate = 1u << 5,
    kOnDisable = 1u << 6,
    kOnDestroy = 1u << 7,
    kTriggerEnter = 1u << 8,
    kTriggerStay = 1u << 9,
    kTriggerExit = 1u << 10,
    kCollisionEnter = 1u << 11,
};

// The per-frame callbacks that have a dispatch list in the world.
enum class FrameList : int { FixedUpdate = 0, Update = 1, LateUpdate = 2, Count = 3 };

}  // namespace engine

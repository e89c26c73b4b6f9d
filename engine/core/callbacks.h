// callbacks — the set of lifecycle callbacks a component type defines.
//
// The mask is computed at compile time from which virtual callbacks a type overrides, so the
// world dispatches each callback only to the components that define it, from flat lists.
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Component;
class Collider;
struct Collision;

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

// Computes the callback mask of a component type from the virtual callbacks it overrides.
template <typename T>
constexpr uint32_t callbackMaskOf() {
    uint32_t m = 0;
    using C = Component;
    if constexpr (!std::is_same_v<decltype(&T::awake), void (C::*)()>) m |= kAwake;
    if constexpr (!std::is_same_v<decltype(&T::onEnable), void (C::*)()>) m |= kOnEnable;
    if constexpr (!std::is_same_v<decltype(&T::start), void (C::*)()>) m |= kStart;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (C::*)()>) m |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), void (C::*)()>) m |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (C::*)()>) m |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onDisable), void (C::*)()>) m |= kOnDisable;
    if constexpr (!std::is_same_v<decltype(&T::onDestroy), void (C::*)()>) m |= kOnDestroy;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (C::*)(Collider&)>)
        m |= kTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (C::*)(Collider&)>)
        m |= kTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), void (C::*)(Collider&)>)
        m |= kTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), void (C::*)(const Collision&)>)
        m |= kCollisionEnter;
    return m;
}

}  // namespace engine

// component — the base of everything attached to a scene object.
//
// Owns: the enabled flag and the lifecycle callbacks. Engine components (colliders, audio
// sources, canvases) and game behaviours both derive from it; the world calls the callbacks
// in the frame order documented in world.h. A component belongs to exactly one object.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/callbacks.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace engine {

class World;
class Engine;
class Log;
class TypeInfo;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    // Copies carry the designer-set fields only; engine bookkeeping starts fresh.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Lifecycle, in the order the world calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

    SceneObject& object() const { return *object_; }
    World& world() const;
    Engine& engine() const;
    Log& log() const;
    const TypeInfo& type() const { return *type_; }
    Handle handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object that is active in the scene tree.
    bool isActiveAndEnabled() const;
    bool defines(Callback c) const { return (callbacks_ & c) != 0; }

    template <typename T>
    T* getComponent() const;

private:
    friend class World;
    friend class SceneObject;
    friend class TypeInfo;

    SceneObject* object_ = nullptr;   // owner, set when attached
    const TypeInfo* type_ = nullptr;  // reflected type, set when attached
    Handle handle_;                   // weak reference slot in the world
    uint32_t callbacks_ = 0;          // Callback bits this type overrides
    bool enabled_ = true;             // designer-set enabled flag
    bool awoken_ = false;             // awake has run
    bool started_ = false;            // start has run
    bool startQueued_ = false;        // waiting in the world's start queue
    bool enableSent_ = false;         // onEnable delivered without a matching onDisable
    bool destroyed_ = false;          // destroy requested or done
    int listSlot_[static_cast<int>(FrameList::Count)] = {-1, -1, -1};      // index in frame lists
    uint32_t missedWhileParked_[static_cast<int>(FrameList::Count)] = {};  // kept off a list
};

template <typename T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine

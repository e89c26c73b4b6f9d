// scene_object — a node of the scene tree.
//
// Owns: its name, tag, own active flag, transform (local position, rotation, scale), children
// order and components. "Active in the tree" means the object and all its parents are active;
// the world keeps that flag cached and delivers enable/disable callbacks when it changes.
// World transforms are cached: a pose change marks the object and its subtree stale (stopping
// at parts already stale) and bumps their pose versions; a read refreshes the chain above it
// once. A read of a root's pose never touches the cache. The world matrix is built only when
// something asks for it (a child's pose, a point transform, the renderer), so objects that are
// only moved and read back never pay for it.
// Depends on: math, component. Objects are created and destroyed only through the World.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/world_index.h"

namespace engine {

class Component;
class World;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }
    uint64_t order() const { return order_; }  // scene order: creation sequence

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own active flag, and the flag of the whole chain up to the root.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Tree.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents, keeping the world pose when `keepWorldPose` is set.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject* findChild(std::string_view name) const;  // direct children only

    // Transform, local.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    // Transform, world.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Both at once: one pose change for the subtree instead of two.
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Mat4 localToWorld() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    void setForward(const Vec3& direction) { setRotation(lookRotation(direction)); }
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);
    void rotate(const Vec3& eulerDegrees);  // about the object's own axes
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }
    // Changes with every change of this object's pose or a parent's; physics compares it.
    uint64_t poseVersion() const;

    // Components.
    template <typename T, typename... Args>
    T& addComponent(Args&&... args);
    Component& addComponent(std::unique_ptr<Component> component);
    template <typename T>
    T* getComponent() const;
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* getComponentInParent() const;
    template <typename T>
    void getComponents(std::vector<T*>& out) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;

    void markPoseChanged();
    Registry& registry() const;  // the world's, for registering a type on first use
    void markWorldStale();
    void refreshWorld() const;        // world position and rotation
    const Mat4& worldMatrix() const;  // refreshed on demand, after them

    World* world_;                                        // owning world
    Handle handle_;                                       // weak reference slot
    uint64_t order_ = 0;                                  // creation sequence, scene order
    std::string name_;                                    // designer name
    std::string tag_ = "Untagged";                        // tag for look-ups
    bool activeSelf_ = true;                              // own active flag
    bool activeInHierarchy_ = false;                      // cached chain flag
    bool destroyed_ = false;                              // destroy done or pending
    bool survivesLoads_ = false;                          // kept across scene loads
    bool pendingBatch_ = false;                           // created in an open batch
    size_t orderedIndex_ = 0;                             // position in the world's order
    IndexEntry nameEntry_;                                // place in the world's name index
    IndexEntry tagEntry_;                                 // place in the world's tag index
    SceneObject* parent_ = nullptr;                       // null for a root
    mutable bool worldStale_ = true;                      // world cache needs a refresh
    Vec3 localPosition_{0.0f};                            // relative to parent
    mutable Vec3 worldPosition_{0.0f};                    // cached position()
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};          // relative to parent
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // cached rotation()
    Vec3 localScale_{1.0f};                               // relative to parent
    uint64_t poseVersion_ = 1;                            // bumped when the pose goes stale
    std::vector<SceneObject*> children_;                  // in sibling order
    mutable Mat4 worldMatrix_{1.0f};                      // local to world
    mutable bool matrixStale_ = true;                     // worldMatrix_ needs a refresh
    std::vector<std::unique_ptr<Component>> components_;  // in attach order
};

template <typename T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <typename T>
void SceneObject::getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <typename T, typename... Args>
T& SceneObject::addComponent(Args&&... args) {
    registry().ensure<T>();
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace engine

#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Registry& SceneObject::registry() const {
    return world_->registry();
}

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    world_->rename(*this);
}

void SceneObject::setTag(const std::string& tag) {
    if (tag == tag_) return;
    tag_ = tag;
    world_->retag(*this);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    world_->refreshActive(*this);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markPoseChanged();
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    world_->refreshActive(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void SceneObject::markPoseChanged() {
    ++poseVersion_;
    if (worldStale_) return;  // the subtree is stale already
    worldStale_ = true;
    for (SceneObject* child : children_)
        child->markWorldStale();
}

void SceneObject::markWorldStale() {
    // A fresh object has fresh parents, so a stale one has a stale subtree: stop there. A
    // version read refreshes the object, so every version handed out is bumped by the next change.
    if (worldStale_) return;
    worldStale_ = true;
    ++poseVersion_;
    for (SceneObject* child : children_)
        child->markWorldStale();
}

void SceneObject::refreshWorld() const {
    if (!worldStale_) return;
    if (parent_) {
        const Mat4& parentMatrix = parent_->worldMatrix();
        worldPosition_ = Vec3(parentMatrix * Vec4(localPosition_, 1.0f));
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    worldStale_ = false;
    matrixStale_ = true;
}

const Mat4& SceneObject::worldMatrix() const {
    refreshWorld();
    if (!matrixStale_) return worldMatrix_;
    // translate · rotate · scale, written out: the columns of the rotation scaled, then the
    // translation (the same numbers as the three products).
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    worldMatrix_ = parent_ ? parent_->worldMatrix() * local : local;
    matrixStale_ = false;
    return worldMatrix_;
}

uint64_t SceneObject::poseVersion() const {
    refreshWorld();
    return poseVersion_;
}

void SceneObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markPoseChanged();
}

void SceneObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markPoseChanged();
}

void SceneObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markPoseChanged();
}

Mat4 SceneObject::localToWorld() const {
    return worldMatrix();
}

Vec3 SceneObject::position() const {
    if (!parent_) return localPosition_;
    refreshWorld();
    return worldPosition_;
}

Quat SceneObject::rotation() const {
    if (!parent_) return localRotation_;
    refreshWorld();
    return worldRotation_;
}

// Under a parent that sits at the world's origin unturned and unscaled (a group such as
// "Traffic") the local pose is the world pose: the inverse would change nothing.
void SceneObject::setPosition(const Vec3& p) {
    const bool local = !parent_ || parent_->worldMatrix() == Mat4(1.0f);
    setLocalPosition(local ? p : parent_->inverseTransformPoint(p));
}

void SceneObject::setRotation(const Quat& q) {
    const bool local = !parent_ || parent_->rotation() == Quat(1.0f, 0.0f, 0.0f, 0.0f);
    setLocalRotation(local ? q : glm::inverse(parent_->rotation()) * q);
}

void SceneObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!parent_) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    } else {
        const Quat parentRotation = parent_->rotation();
        localPosition_ =
            parent_->worldMatrix() == Mat4(1.0f) ? p : parent_->inverseTransformPoint(p);
        localRotation_ = glm::normalize(
            parentRotation == Quat(1.0f, 0.0f, 0.0f, 0.0f) ? q : glm::inverse(parentRotation) * q);
    }
    markPoseChanged();
}

void SceneObject::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 d = worldTarget - position();
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d, worldUp));
}

void SceneObject::rotate(const Vec3& eulerDegrees) {
    setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees));
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

// Computed on demand from the cached world matrix (a 3 × 3 inverse and the translation): a
// cached inverse would cost every object of a scene another matrix.
Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    const Mat4& m = worldMatrix();
    return glm::inverse(glm::mat3(m)) * (world - Vec3(m[3]));
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->attach(*this, c);
    return c;
}

}  // namespace engine

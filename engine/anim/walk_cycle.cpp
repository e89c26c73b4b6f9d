// walk_cycle — see the header.
#include "engine/anim/walk_cycle.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The turn about a limb's own x axis by `degrees` and by minus `degrees`: what
// setLocalEulerAngles({±degrees, 0, 0}) makes, without the two turns of zero about the other
// axes, and with one sine and cosine for the pair (sine is odd, cosine even).
void swingPair(SceneObject* forwards, SceneObject* backwards, float degrees) {
    const float half = glm::radians(degrees) * 0.5f;
    const float c = std::cos(half), s = std::sin(half);
    if (forwards) forwards->setLocalRotation(Quat(c, s, 0.0f, 0.0f));
    if (backwards) backwards->setLocalRotation(Quat(c, -s, 0.0f, 0.0f));
}

}  // namespace

void WalkCycle::start() {
    lastPosition_ = object().position();
}

void WalkCycle::update() {
    // Not moved since the last frame (held, or a far figure between its steps): the stride
    // stands still.
    const uint64_t version = object().poseVersion();
    if (version == lastPose_) return;
    lastPose_ = version;
    const Vec3 here = object().position();
    const float moved = std::hypot(here.x - lastPosition_.x, here.z - lastPosition_.z);
    lastPosition_ = here;
    const Animator* animator = currentAnimator();
    if (!animator || !animator->getBool(parameter) || moved <= 0.0f || strideLength <= 0.0f) return;
    phase_ = std::fmod(phase_ + kTwoPi * moved / strideLength, kTwoPi);
    pose(swingDegrees * std::sin(phase_));
}

const Animator* WalkCycle::currentAnimator() {
    if (Component* c = world().resolveComponent(animator_)) return static_cast<Animator*>(c);
    auto* animator = object().getComponent<Animator>();
    animator_ = animator ? animator->handle() : Handle{};
    return animator;
}

void WalkCycle::pose(float legDegrees) {
    // Each arm swings with the opposite leg, as people walk.
    swingPair(leftLeg, rightLeg, legDegrees);
    swingPair(rightArm, leftArm, legDegrees * armShare);
}

void WalkCycle::describe(TypeBuilder<WalkCycle>& type) {
    type.field("parameter", &WalkCycle::parameter)
        .field("leftLeg", &WalkCycle::leftLeg)
        .field("rightLeg", &WalkCycle::rightLeg)
        .field("leftArm", &WalkCycle::leftArm)
        .field("rightArm", &WalkCycle::rightArm)
        .field("swingDegrees", &WalkCycle::swingDegrees)
        .field("armShare", &WalkCycle::armShare)
        .field("strideLength", &WalkCycle::strideLength);
}

}  // namespace engine

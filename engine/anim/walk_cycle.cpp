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

// The turn about the limb's own x axis: what setLocalEulerAngles({degrees, 0, 0}) makes, without
// the two turns of zero about the other axes.
void swing(SceneObject* limb, float degrees) {
    if (!limb) return;
    const float half = glm::radians(degrees) * 0.5f;
    limb->setLocalRotation(Quat(std::cos(half), std::sin(half), 0.0f, 0.0f));
}

}  // namespace

void WalkCycle::start() {
    lastPosition_ = object().position();
}

void WalkCycle::update() {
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
    swing(leftLeg, legDegrees);
    swing(rightLeg, -legDegrees);
    swing(leftArm, -legDegrees * armShare);
    swing(rightArm, legDegrees * armShare);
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

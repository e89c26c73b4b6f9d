// walk_cycle — swings a figure's legs and arms while its animator's walk parameter is on.
//
// A pose driver for the bool parameter an animator carries (by default "walk"): the limbs are
// child objects whose origins sit at the hips and shoulders, turned about their own x axis.
// The stride advances with the distance the figure covers over the ground, so a figure that
// is held stands with its limbs still and a hurried one steps faster.
// Depends on: Animator on the same object, the limb objects' transforms.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class Animator;

class WalkCycle : public Behaviour {
public:
    void start() override;
    void update() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<WalkCycle>& type);

    // The stride's phase in radians, for the tests.
    float phase() const { return phase_; }

    std::string parameter = "walk";  // animator bool that switches the walk on
    SceneObject* leftLeg = nullptr;  // pivots at the hips ...
    SceneObject* rightLeg = nullptr;
    SceneObject* leftArm = nullptr;  // ... and at the shoulders
    SceneObject* rightArm = nullptr;
    float swingDegrees = 28.0f;  // leg swing either side of upright
    float armShare = 0.7f;       // arm swing as a share of the leg swing
    float strideLength = 1.5f;   // ground covered by one full cycle, metres

private:
    // The animator on the object, looked up once while it lives.
    const Animator* currentAnimator();
    void pose(float legDegrees);

    Vec3 lastPosition_{0.0f};  // where the figure stood last frame
    uint64_t lastPose_ = 0;    // its pose version then
    float phase_ = 0.0f;       // stride phase, radians
    Handle animator_;          // the object's animator, once found
};

}  // namespace engine

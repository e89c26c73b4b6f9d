// AICarMove — navigation-mesh car; see the header.
#include "game/level/AICarMove.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

// Copies the start pose once, so moving element 0 later does not change where the car is reset.
// With no element 0, both vectors stay zero and the reset uses those.
void AICarMove::start() {
    navMeshAgentCompornent = object().getComponent<engine::NavMeshAgent>();
    if (!targetNavMeshObjects.empty() && targetNavMeshObjects[0]) {
        startPos = targetNavMeshObjects[0]->localPosition();
        startRot = targetNavMeshObjects[0]->localEulerAngles();
    }
    // The cast comes before the subtraction, so an empty list gives −1 rather than a huge unsigned
    // value.
    targetNavMeshObjectCounts = static_cast<int32_t>(targetNavMeshObjects.size()) - 1;
}

// Past the last waypoint the index returns to 1, because 0 is the start pose: with four objects
// the last index is 3, so 3 steps to 4 and becomes 1.
void AICarMove::update() {
    if (!navMeshAgentCompornent) return;
    if (navMeshAgentCompornent->remainingDistance() < kArrivedBelow) {
        ++targetNavMeshObjectNow;
        if (targetNavMeshObjectNow > targetNavMeshObjectCounts) targetNavMeshObjectNow = 1;
    }
    navMeshAgentCompornent->setDestination(destinationOf(targetNavMeshObjectNow));
}

void AICarMove::InitAICar() {
    if (navMeshAgentCompornent) navMeshAgentCompornent->speed = 0.0f;
    playClip("00_Stop");
    startSequence(startCar(kStartHoldSeconds), "startCar");
}

// The speed stays zero through both waits, so after InitAICar the car runs about 3.5 seconds
// later: a 3 second hold, then 0.5 at the start pose.
engine::Sequence AICarMove::startCar(double startDelayTime) {
    if (navMeshAgentCompornent) navMeshAgentCompornent->speed = 0.0f;
    playClip("00_Stop");
    co_await engine::WaitForSeconds{startDelayTime};
    // update() may have moved the index on during the hold, so the route restarts here.
    targetNavMeshObjectNow = 1;
    if (navMeshAgentCompornent) navMeshAgentCompornent->setDestination(destinationOf(1));
    object().setLocalPosition(startPos);
    object().setLocalEulerAngles(startRot);
    co_await engine::WaitForSeconds{kPoseSettleSeconds};
    if (navMeshAgentCompornent) navMeshAgentCompornent->speed = CAR_SPEED_MAX;
    playClip("01_Run");
}

void AICarMove::playClip(const char* clip) {
    if (!targetAICar) return;
    if (auto* animation = targetAICar->getComponent<engine::Animation>()) animation->play(clip);
}

// An index out of range or a null entry yields the agent's present destination, so handing the
// result back to setDestination keeps the car's goal.
engine::Vec3 AICarMove::destinationOf(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= targetNavMeshObjects.size() ||
        !targetNavMeshObjects[static_cast<size_t>(index)])
        return navMeshAgentCompornent ? navMeshAgentCompornent->destination() : engine::Vec3(0.0f);
    return targetNavMeshObjects[static_cast<size_t>(index)]->localPosition();
}

void AICarMove::describe(engine::TypeBuilder<AICarMove>& type) {
    type.field("targetAICar", &AICarMove::targetAICar)
        .field("targetNavMeshObjects", &AICarMove::targetNavMeshObjects)
        .op("InitAICar", &AICarMove::InitAICar);
}

}  // namespace game

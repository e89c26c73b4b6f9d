// AICarMove — a car that finds its way over the navigation mesh, visiting waypoints in a loop.
//
// Element 0 of `targetNavMeshObjects` is the start pose; elements 1 to N−1 are destinations,
// visited 1, 2, …, N−1, 1, … (all local coordinates, used as they are). `InitAICar`, bound in
// the scene, holds the car, sets it back to its start pose and then sets it running.
// Depends on: NavMeshAgent on the same object, the car model's Animation ("00_Stop", "01_Run").
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"
#include "engine/core/sequence.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class AICarMove : public engine::Behaviour {
public:
    static constexpr float CAR_SPEED_MAX = 1.0f;       // agent speed while the car runs
    static constexpr double kStartHoldSeconds = 3.0;   // InitAICar's hold
    static constexpr double kPoseSettleSeconds = 0.5;  // after the reset, before running
    static constexpr float kArrivedBelow = 0.1f;       // remaining distance that counts as there

    void start() override;
    void update() override;

    // Stops the car and starts it again from its start pose after a hold.
    void InitAICar();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<AICarMove>& type);

    int32_t destinationIndex() const { return targetNavMeshObjectNow; }

private:
    engine::Sequence startCar(double startDelayTime);
    void playClip(const char* clip);
    engine::Vec3 destinationOf(int32_t index) const;

    engine::SceneObject* targetAICar = nullptr;              // the model with the clips
    std::vector<engine::SceneObject*> targetNavMeshObjects;  // start pose, then destinations
    int32_t targetNavMeshObjectCounts = 0;                   // last index, N − 1
    int32_t targetNavMeshObjectNow = 0;                      // current destination
    engine::Vec3 startPos{0.0f};                             // local position of element 0
    engine::Vec3 startRot{0.0f};                             // local Euler angles of element 0
    engine::NavMeshAgent* navMeshAgentCompornent = nullptr;  // the agent on this object
};

}  // namespace game

// nav_mesh_agent — path following along Detour's straight-path corners.
#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/nav/navigation_system.h"

namespace engine {

// Path corners lie on the mesh while the object's origin sits `baseOffset` above it, so distances
// are measured from here; update() and warp() add the offset back.
Vec3 NavMeshAgent::feet() const {
    return object().position() - Vec3(0.0f, baseOffset, 0.0f);
}

// Asking again for a point within 1 mm of the last one keeps the path already held, so repeated
// calls cost no new search. After a failed plan hasPath_ is false and a repeat does search again.
bool NavMeshAgent::setDestination(const Vec3& target) {
    const bool same = everSet_ && glm::length(target - destination_) < 1e-3f;
    destination_ = target;
    everSet_ = true;
    if (same && hasPath_) return true;
    return plan();
}

bool NavMeshAgent::plan() {
    pose_ = object().poseVersion();
    // Corner 0 is the start, where the agent already stands, so the first corner to approach is 1.
    next_ = 1;
    NavigationSystem* nav = navigationOf(engine());
    hasPath_ = nav && nav->findPath(feet(), destination_, corners_, nav->agentIndex(agentType)) &&
               !corners_.empty();
    if (!hasPath_) corners_.clear();
    return hasPath_;
}

// Takes the nearest segment from the current one onwards, so a push does not send the agent back
// along the path. The `<=` gives a tie to the later segment: nearest to a shared corner, the agent
// heads past it.
bool NavMeshAgent::rejoinCorridor() {
    if (corners_.empty()) return false;
    const Vec3 at = feet();
    if (corners_.size() == 1 || next_ >= corners_.size())
        return horizontalDistanceToSegment(at, corners_.back(), corners_.back()) <= corridorWidth;
    float best = corridorWidth;
    size_t bestNext = 0;
    for (size_t i = std::max<size_t>(next_, 1); i < corners_.size(); ++i) {
        const float d = horizontalDistanceToSegment(at, corners_[i - 1], corners_[i]);
        if (d <= best) {
            best = d;
            bestNext = i;
        }
    }
    if (bestNext == 0) return false;
    next_ = bestNext;
    return true;
}

void NavMeshAgent::resetPath() {
    corners_.clear();
    hasPath_ = false;
    next_ = 0;
}

void NavMeshAgent::warp(const Vec3& position) {
    resetPath();
    object().setPosition(position + Vec3(0.0f, baseOffset, 0.0f));
    // Without this, update() would take the warp for an outside move and, having no path, plan
    // again to the old destination.
    pose_ = object().poseVersion();
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_ || corners_.empty()) return 0.0f;
    Vec3 at = feet();
    float total = 0.0f;
    for (size_t i = next_; i < corners_.size(); ++i) {
        total += glm::length(corners_[i] - at);
        at = corners_[i];
    }
    return total;
}

void NavMeshAgent::update() {
    velocity_ = Vec3(0.0f);
    if (!everSet_) return;
    if (object().poseVersion() != pose_) {  // moved by someone else
        pose_ = object().poseVersion();
        if (!hasPath_ || !rejoinCorridor()) plan();
    }
    if (!hasPath_ || isStopped) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    float budget = speed * dt;
    if (remainingDistance() <= stoppingDistance) budget = 0.0f;
    Vec3 at = feet();
    const Vec3 start = at;
    // One step may pass several corners: 3.5 m/s over 0.1 s gives 0.35 m, a corner 0.2 m away uses
    // 0.2 and 0.15 is left for the next segment. A corner at distance 0 takes the first branch, so
    // the division has d above zero.
    while (budget > 0.0f && next_ < corners_.size()) {
        const Vec3 to = corners_[next_];
        const float d = glm::length(to - at);
        if (d <= budget) {
            at = to;
            budget -= d;
            ++next_;
        } else {
            at += (to - at) * (budget / d);
            budget = 0.0f;
        }
        // Keep the stopping distance from the destination.
        if (stoppingDistance > 0.0f && glm::length(corners_.back() - at) <= stoppingDistance) break;
    }
    SceneObject& o = object();
    const Vec3 moved = at - start;
    if (dt > 0.0f) velocity_ = moved / dt;
    o.setPosition(at + Vec3(0.0f, baseOffset, 0.0f));
    const Vec3 flat(moved.x, 0.0f, moved.z);
    // A vertical or tiny move (under 1e-5 m across the ground) has no heading to normalise, so the
    // facing stays.
    if (updateRotation && glm::dot(flat, flat) > 1e-10f) {
        const Vec3 heading =
            rotateTowards(o.forward(), glm::normalize(flat), glm::radians(angularSpeed) * dt);
        o.setForward(Vec3(heading.x, 0.0f, heading.z));
    }
    // Read after both writes, or the next update() would mistake the agent's own move for someone
    // else's.
    pose_ = o.poseVersion();
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& type) {
    type.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("corridorWidth", &NavMeshAgent::corridorWidth)
        .field("agentType", &NavMeshAgent::agentType);
}

}  // namespace engine

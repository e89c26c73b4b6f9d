// ground_follow — see the header.
#include "engine/physics/ground_follow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

void GroundFollow::start() {
    TerrainCollider* first = nullptr;
    if (PhysicsWorld* physics = physicsOf(engine()))
        first = physics->firstTerrain();
    else
        first = world().findComponent<TerrainCollider>();
    if (first) {
        terrain_ = first->object().handle();
        terrainCollider_ = first->handle();
    }
}

void GroundFollow::lateUpdate() {
    const TerrainCollider* terrain = currentTerrain();
    if (!terrain) return;
    // Nothing moved the object or the ground since it was last set down (a far follower
    // between its steps, one held at a stop): it stands where it stood.
    const Placement now{object().poseVersion(), terrain->handle(), terrain->version(),
                        terrain->object().poseVersion(), offset};
    if (now == placed_) return;
    placed_ = now;
    Vec3 p = object().position();
    const float y = groundHeight(*terrain, p.x, p.z) + offset;
    if (p.y != y) {
        p.y = y;
        object().setPosition(p);
    }
    if (slopeSpan > 0.0f) pitchToGround(*terrain, p);
    placed_.pose = object().poseVersion();
}

void GroundFollow::pitchToGround(const TerrainCollider& terrain, const Vec3& p) {
    const Vec3 forward = object().forward();
    Vec3 heading(forward.x, 0.0f, forward.z);
    const float flat = glm::length(heading);
    if (flat < 1e-6f) return;
    heading /= flat;
    const Vec3 ahead = p + heading * slopeSpan, behind = p - heading * slopeSpan;
    const float rise =
        groundHeight(terrain, ahead.x, ahead.z) - groundHeight(terrain, behind.x, behind.z);
    const Vec3 along = glm::normalize(heading * (2.0f * slopeSpan) + kUp * rise);
    // Unchanged within a few thousandths of a degree: a pose write refreshes the whole subtree.
    const Vec3 change = along - forward;
    if (glm::dot(change, change) < 1e-8f) return;
    object().setForward(along);
}

const TerrainCollider* GroundFollow::currentTerrain() {
    // The collider found at start while it lives, else the first on the same object.
    if (Component* c = world().resolveComponent(terrainCollider_))
        return static_cast<const TerrainCollider*>(c);
    SceneObject* ground = world().resolveObject(terrain_);
    auto* terrain = ground ? ground->getComponent<TerrainCollider>() : nullptr;
    if (terrain) terrainCollider_ = terrain->handle();
    return terrain;
}

float GroundFollow::groundHeight(const TerrainCollider& terrain, float x, float z) {
    // The field's corner sits at its object's origin; between samples the ground is
    // interpolated across the cell.
    const Vec3 origin = terrain.object().position();
    const int n = terrain.samples();
    const float cellX = terrain.size.x / static_cast<float>(n - 1);
    const float cellZ = terrain.size.z / static_cast<float>(n - 1);
    const float fx = std::clamp((x - origin.x) / cellX, 0.0f, static_cast<float>(n - 1));
    const float fz = std::clamp((z - origin.z) / cellZ, 0.0f, static_cast<float>(n - 1));
    const int ix = std::min(static_cast<int>(fx), n - 2);
    const int iz = std::min(static_cast<int>(fz), n - 2);
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const float h00 = terrain.sampleHeight(ix, iz), h10 = terrain.sampleHeight(ix + 1, iz);
    const float h01 = terrain.sampleHeight(ix, iz + 1), h11 = terrain.sampleHeight(ix + 1, iz + 1);
    const float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
    return origin.y + h;
}

void GroundFollow::describe(TypeBuilder<GroundFollow>& type) {
    type.field("offset", &GroundFollow::offset).field("slopeSpan", &GroundFollow::slopeSpan);
}

}  // namespace engine

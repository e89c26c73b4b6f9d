// ground_follow — keeps its object standing on the terrain under it.
//
// After the frame's updates have moved the object over the ground, its height is set to the
// terrain's at its position plus `offset`; its heading is left alone. Things that are moved
// along flat paths (traffic, pedestrians) thus climb and descend the streets they follow.
// With a `slopeSpan`, the object is also pitched to the ground along its heading (the grade
// between the ground that far ahead and that far behind; no roll), so a vehicle's body and
// whatever looks out along its forward lie along the street; without one it stays upright.
// Depends on: the scene's TerrainCollider (the first active one in scene order, found at
// start through the physics world's registrations).
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class TerrainCollider;

class GroundFollow : public Behaviour {
public:
    void start() override;
    void lateUpdate() override;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<GroundFollow>& type);

    // The terrain's height under (x, z) in world units, between its samples as drawn.
    static float groundHeight(const TerrainCollider& terrain, float x, float z);

    float offset = 0.0f;     // height of the object's origin above the ground
    float slopeSpan = 0.0f;  // pitch taken from the ground this far ahead and behind; 0 upright

private:
    // What the object was last set down on: the same again needs no new height.
    struct Placement {
        uint64_t pose = 0;        // the object's pose version after it
        Handle terrain;           // the ground it stood on
        uint64_t heights = 0;     // that ground's height-field version
        uint64_t groundPose = 0;  // and its object's pose version
        float offset = 0.0f;      // the offset it was set with
        bool operator==(const Placement&) const = default;
    };

    const TerrainCollider* currentTerrain();
    void pitchToGround(const TerrainCollider& terrain, const Vec3& p);

    Handle terrain_;          // object carrying the terrain, held by handle so a new scene drops it
    Handle terrainCollider_;  // the terrain collider on it
    Placement placed_;        // the last setting down
};

}  // namespace engine
